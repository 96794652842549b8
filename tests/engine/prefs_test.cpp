// Player preferences: round trip, damaged-file fallback and a kill during save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
struct PrefsFixture : ::testing::Test {
  std::string dir, file;
  void SetUp() override {
    dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/prefs-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir + "/prefs.dat";
    PlayerPrefs::ResetForTests();
    PlayerPrefs::SetFilePath(file);
  }
  void TearDown() override { PlayerPrefs::ResetForTests(); }

  static void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  /// A store file with a right header and checksum around `body`.
  static void WriteBody(const std::string& path, const std::string& body) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    char head[64];
    std::snprintf(head, sizeof head, "SVPREFS 1 %08lx %zu\n", crc, body.size());
    WriteRaw(path, head + body);
  }
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
}  // namespace

TEST_F(PrefsFixture, RoundTripOfEveryTypeAndOverwriteAcrossTypes) {
  PlayerPrefs::SetString("name", "Sörvane 你好");
  PlayerPrefs::SetInt("level", 42);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetString("json", R"({"a":[1,2],"b":"x\ny"})");
  PlayerPrefs::SetInt("swap", 1);
  PlayerPrefs::SetString("swap", "now text");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::ResetForTests();
  PlayerPrefs::SetFilePath(file);
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Sörvane 你好");
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 42);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("json"), R"({"a":[1,2],"b":"x\ny"})");
  EXPECT_EQ(PlayerPrefs::GetInt("swap", -1), -1);  // one type per key
  EXPECT_EQ(PlayerPrefs::GetString("swap"), "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(PrefsFixture, DamagedFilesFallBackToBackupThenEmpty) {
  // Two saves leave the first version as the backup.
  PlayerPrefs::SetInt("v", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("v", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string good = ReadRaw(file);
  ASSERT_TRUE(fs::exists(file + ".bak"));

  struct Case {
    const char* name;
    std::string main;  // "" = delete
    bool keepBackup;
    int expected;  // -1 = empty store
  };
  const Case cases[] = {
      {"intact", good, true, 2},
      {"truncated", good.substr(0, good.size() - 5), true, 1},
      {"one flipped byte", [&] { std::string s = good; s[s.size() - 3] ^= 0x20; return s; }(), true, 1},
      {"garbage", "not a prefs file at all", true, 1},
      {"empty file", std::string(), true, 1},
      {"missing main", "", true, 1},
      {"garbage, no backup", "garbage", false, -1},
  };
  const std::string bak = ReadRaw(file + ".bak");
  for (const Case& c : cases) {
    if (std::string(c.name) == "missing main") fs::remove(file);
    else WriteRaw(file, c.main);
    if (c.keepBackup) WriteRaw(file + ".bak", bak);
    else fs::remove(file + ".bak");
    PlayerPrefs::ResetForTests();
    PlayerPrefs::SetFilePath(file);
    PlayerPrefs::Load();
    if (c.expected < 0) {
      EXPECT_EQ(PlayerPrefs::Count(), 0u) << c.name;
    } else {
      EXPECT_EQ(PlayerPrefs::GetInt("v", -1), c.expected) << c.name;
    }
  }
}

TEST_F(PrefsFixture, AValueOfTheWrongKindCostsOnlyItsKey) {
  // A file with a good header and checksum whose values do not fit their sections: each bad one
  // is dropped, every other key loads.
  const std::string body =
      R"({"i":{"half":1.5,"big":1e10,"wide":4294967296,"text":"3","ok":-7},)"
      R"("f":{"huge":1e39,"text":"t","half":0.5},"s":{"num":5,"ok":"v"}})";
  WriteBody(file, body);
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::GetInt("ok", 0), -7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("half", 0), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("ok"), "v");
  for (const char* dropped : {"big", "wide", "text", "huge", "num"}) EXPECT_FALSE(PlayerPrefs::HasKey(dropped)) << dropped;
  EXPECT_EQ(PlayerPrefs::Count(), 3u);
}

TEST_F(PrefsFixture, AValueThatDoesNotParseCostsOnlyItsKey) {
  // Whole files (header and checksum right, no backup) whose body does not parse as JSON because
  // of one value or key: that key goes, named in the log, and every other key loads.
  struct Case {
    const char* name;
    char section;         // where the bad member sits
    std::string member;   // as written in the file
    const char* logged;   // what the log line names
  };
  const Case cases[] = {
      {"bytes that are not UTF-8 in a record", 's', "\"Rec_\":\"{\\\"Name\\\":\\\"\xff\xfe\\\"}\"", "'Rec_'"},
      {"a cut UTF-8 sequence", 's', "\"Rec_\":\"ab\xe4\xbd\"", "'Rec_'"},
      {"a lone surrogate escape", 's', "\"Rec_\":\"\\ud800\"", "'Rec_'"},
      {"a key that is not UTF-8", 's', "\"Re\xc3\x28_\":\"x\"", "key \"Re"},
      {"NaN", 'f', "\"vol\":NaN", "'vol'"},
      {"minus infinity", 'f', "\"vol\":-Infinity", "'vol'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string s = c.section == 's' ? c.member + "," : "", f = c.section == 'f' ? c.member + "," : "";
    const std::string body = "{\"i\":{\"level\":12},\"s\":{" + s + "\"keep\":\"k\"},\"f\":{" + f + "\"half\":0.5}}";
    WriteBody(file, body);
    fs::remove(file + ".bak");
    PlayerPrefs::ResetForTests();
    PlayerPrefs::SetFilePath(file);
    std::string log;
    const int listener = Log::AddListener([&](const std::string& text, const std::string&, LogType) { log += text + "\n"; });
    PlayerPrefs::Load();
    Log::RemoveListener(listener);
    EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 12);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("half", 0), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("keep"), "k");
    EXPECT_EQ(PlayerPrefs::Count(), 3u);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("empty preferences"), std::string::npos) << log;
    // What is left saves and reads back whole.
    ASSERT_TRUE(PlayerPrefs::Save(true));
    const size_t count = PlayerPrefs::Count();
    PlayerPrefs::ResetForTests();
    PlayerPrefs::SetFilePath(file);
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::Count(), count);
  }
  // A body whose outline is broken has nothing to trust: without a backup the store starts empty.
  const std::string body = "{\"i\":{\"level\":12},\"s\":{\"keep\":\"k\"";
  WriteBody(file, body);
  fs::remove(file + ".bak");
  PlayerPrefs::ResetForTests();
  PlayerPrefs::SetFilePath(file);
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::Count(), 0u);
}

TEST_F(PrefsFixture, ANonFiniteFloatIsRefusedSoTheFileStaysReadable) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::SetFloat("volume", 0.5f);
  PlayerPrefs::SetFloat("volume", std::numeric_limits<float>::infinity());
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(PlayerPrefs::Save());
  fs::remove(file + ".bak");  // the file must stand on its own
  PlayerPrefs::ResetForTests();
  PlayerPrefs::SetFilePath(file);
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 12);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume", 0), 0.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("nan"));
}

TEST_F(PrefsFixture, KillDuringSaveLeavesOldOrNewNeverAMixture) {
  // A child process rewrites a large store over and over, each version internally consistent;
  // we kill it at random moments and check what survives.
  std::mt19937 rng(1234);
  int lastSeen = 0;  // versions only grow: a lower one means a save was lost
  for (int round = 0; round < 25; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PlayerPrefs::ResetForTests();
      PlayerPrefs::SetFilePath(file);
      PlayerPrefs::Load();
      int v = PlayerPrefs::GetInt("version", 0);
      for (;;) {
        ++v;
        for (int k = 0; k < 2000; ++k) PlayerPrefs::SetInt("key" + std::to_string(k), v);
        PlayerPrefs::SetString("blob", std::string(20000, char('a' + v % 26)));
        PlayerPrefs::SetInt("version", v);
        PlayerPrefs::Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    PlayerPrefs::ResetForTests();
    PlayerPrefs::SetFilePath(file);
    PlayerPrefs::Load();
    int v = PlayerPrefs::GetInt("version", 0);
    ASSERT_GE(v, lastSeen) << "round " << round << " lost saved data";
    lastSeen = v;
    if (v == 0) continue;  // killed before the first save completed
    for (int k = 0; k < 2000; k += 97) ASSERT_EQ(PlayerPrefs::GetInt("key" + std::to_string(k), -1), v) << round;
    ASSERT_EQ(PlayerPrefs::GetString("blob"), std::string(20000, char('a' + v % 26))) << round;
  }
}

namespace {
class PauseRecorder : public Component {
  ENG_COMPONENT(PauseRecorder)
 public:
  void OnApplicationPause(bool paused) override {
    if (paused) PlayerPrefs::SetString("paused", "yes");
  }
  void OnApplicationQuit() override { PlayerPrefs::SetString("quit", "yes"); }
};
}  // namespace

TEST_F(PrefsFixture, EngineSavesOnPauseAndOnQuit) {
  EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  {
    Engine e(o);
    GameObject::Create("R")->AddComponent<PauseRecorder>();
    e.Tick();
    e.SendPause(true);  // components write first, then the store is saved
    PlayerPrefs::ResetForTests();
    PlayerPrefs::SetFilePath(file);
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetString("paused"), "yes");
    e.SendPause(false);
    e.SendQuit();
    EXPECT_FALSE(e.Tick());
  }
  PlayerPrefs::ResetForTests();
  PlayerPrefs::SetFilePath(file);
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::GetString("quit"), "yes");
}
