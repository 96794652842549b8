// Remote configuration values as the native side delivers them: typed reads by the entry's text
// (a value of the wrong form logs and gives the default, and leaves the entry unread for another
// type), one read type per key, messages that merge key by key, and text that does not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vyq_platform_component.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "tests/game/support/bridge_fixture.h"

namespace gametest {
namespace {

std::string RemoteEntry(const std::string& key, const std::string& valueJson, int type = 6) {
  return R"({"mDataType":)" + std::to_string(type) + R"(,"mSource":2,"mKey":")" + key + R"(","mValue":)" + valueJson +
         "}";
}
std::string RemoteMessage(const std::string& entries) { return R"({"mType":0,"mValue":[)" + entries + "]}"; }

TEST_F(Bridge, RemoteValuesReadByTypeAndAWrongFormGivesTheDefault) {
  auto* p = framework->AddComponent<VYQPlatformComponent>();
  // Before any message every read gives its default.
  EXPECT_FALSE(p->HasConfigData());
  EXPECT_EQ(p->GetConfigInt("n"), 0);
  EXPECT_FALSE(p->GetConfigBool("b"));
  EXPECT_EQ(p->GetConfigStr("s"), "");
  EXPECT_EQ(p->GetVYQFBCData("s"), nullptr);

  enum Read { Int, Long, Double, Bool, OldLong };
  struct Case {
    const char* key;
    const char* valueJson;
    Read read;
    double want;
    bool logged;  // a configuration error
  };
  const Case cases[] = {
      {"i", R"("12")", Int, 12, false},
      {"i_neg", R"(" -7 ")", Int, -7, false},
      {"i_frac", R"("12.5")", Int, 0, true},
      {"i_word", R"("twelve")", Int, 0, true},
      {"i_empty", R"("")", Int, 0, true},
      {"i_big", R"("2147483648")", Int, 0, true},
      {"i_number", "7", Int, 7, false},  // a value sent as a JSON number reads as its text
      {"i_null", "null", Int, 0, false},
      {"l", R"("2147483648")", Long, 2147483648.0, false},
      {"l_word", R"("x1")", Long, 0, true},
      {"d", R"("1.5")", Double, 1.5, false},
      {"d_exp", R"("1e3")", Double, 1000, false},
      {"d_int", R"("4")", Double, 4, false},
      {"d_word", R"("1.5.2")", Double, 0, true},
      {"b_true", R"("True")", Bool, 1, false},
      {"b_upper", R"("FALSE")", Bool, 0, false},
      {"b_mixed", R"("tRuE")", Bool, 1, false},
      {"b_one", R"("1")", Bool, 0, true},
      {"b_json", "true", Bool, 1, false},
      {"o", R"("300")", OldLong, 300, false},
      {"o_empty", R"("")", OldLong, 0, false},
      {"o_big", R"("3000000000")", OldLong, 0, true},
  };
  std::string entries;
  for (const Case& c : cases) entries += (entries.empty() ? "" : ",") + RemoteEntry(c.key, c.valueJson);
  p->FireBaseRemoteConfigData(RemoteMessage(entries));
  ASSERT_TRUE(p->HasConfigData());

  for (const Case& c : cases) {
    LogCapture log;
    double got = 0;
    switch (c.read) {
      case Int: got = p->GetConfigInt(c.key); break;
      case Long: got = double(p->GetConfigLong(c.key)); break;
      case Double: got = p->GetConfigDouble(c.key); break;
      case Bool: got = p->GetConfigBool(c.key) ? 1 : 0; break;
      case OldLong: got = double(p->GetConfigOldLong(c.key)); break;
    }
    EXPECT_DOUBLE_EQ(got, c.want) << c.key;
    EXPECT_EQ(log.Contains("RemoteConfig: \"" + std::string(c.key) + "\""), c.logged) << c.key;
    // A failed read leaves the entry unparsed; a null value is never marked as read.
    if (c.read != OldLong) {
      EXPECT_EQ(p->GetVYQFBCData(c.key)->mIsAssign, !c.logged && std::string(c.valueJson) != "null") << c.key;
    }
  }

  // One flag serves all typed reads: the first read's type wins, another type gives its cache.
  EXPECT_EQ(p->GetConfigInt("i"), 12);
  EXPECT_FALSE(p->GetConfigBool("i"));
  EXPECT_EQ(p->GetConfigDouble("i"), 0);
  // A value that failed as one type still reads as another.
  EXPECT_DOUBLE_EQ(p->GetConfigDouble("i_frac"), 12.5);
  EXPECT_EQ(p->GetConfigInt("i_frac"), 0) << "read as a double now";
  // Text reads give the text whatever its form; JSON values keep theirs.
  EXPECT_EQ(p->GetConfigStr("d_word"), "1.5.2");
  EXPECT_EQ(p->GetConfigJson("i_number"), "7");
  EXPECT_EQ(p->GetConfigStr("missing"), "");
}

TEST_F(Bridge, RemoteMessagesMergeKeyByKeyAndTextThatDoesNotReadChangesNothing) {
  auto* p = framework->AddComponent<VYQPlatformComponent>();
  // The map is made even by a message that does not read.
  p->FireBaseRemoteConfigData("<html>busy</html>");
  EXPECT_TRUE(p->HasConfigData());
  EXPECT_EQ(p->GetConfigStr("A"), "");

  p->FireBaseRemoteConfigData(RemoteMessage(RemoteEntry("A", R"("first")") + "," + RemoteEntry("B", R"("b1")")));
  // The second message carries only B (plus entries that are skipped, said in one line: null, no
  // key, empty key).
  {
    LogCapture log;
    p->FireBaseRemoteConfigData(RemoteMessage("null,{\"mValue\":\"x\"}," + RemoteEntry("", R"("y")") + "," + RemoteEntry("B", R"("b2")", 1)));
    EXPECT_TRUE(log.Contains("RemoteConfig: 3 of 4 entries have no key and are skipped"));
  }
  EXPECT_EQ(p->GetConfigStr("A"), "first");
  EXPECT_EQ(p->GetConfigStr("B"), "b2");
  ASSERT_NE(p->GetVYQFBCData("B"), nullptr);
  EXPECT_EQ(p->GetVYQFBCData("B")->mDataType, VYQDataType::Int);
  EXPECT_EQ(p->GetVYQFBCData("B")->mSource, 2);
  EXPECT_EQ(p->GetVYQFBCData(""), nullptr);

  // A later entry of a read key is read afresh.
  p->FireBaseRemoteConfigData(RemoteMessage(RemoteEntry("N", R"("5")")));
  EXPECT_EQ(p->GetConfigInt("N"), 5);
  p->FireBaseRemoteConfigData(RemoteMessage(RemoteEntry("N", R"("6")")));
  EXPECT_EQ(p->GetConfigInt("N"), 6);

  // Cut-off, wrong-shaped and empty messages leave every entry as it was.
  for (const char* bad : {"{\"mType\":0,\"mValue\":[{\"mKey\":\"A\"", "[1,2]", "{\"mValue\":{}}", ""})
    p->FireBaseRemoteConfigData(bad);
  EXPECT_EQ(p->GetConfigStr("A"), "first");
  EXPECT_EQ(p->GetConfigInt("N"), 6);

  // The native side's entry point reaches it by name.
  EXPECT_TRUE(p->HandleNativeMessage("FireBaseRemoteConfigData", RemoteMessage(RemoteEntry("C", R"("c")"))));
  EXPECT_EQ(p->GetConfigStr("C"), "c");
}

TEST_F(Bridge, TheSimulatedPlatformSendsTheLocalRemoteConfigFileAfterItsStart) {
  const std::string file = VYQPlatformInterface::RemoteConfigFile();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  struct Case {
    const char* what;
    std::string text;  // empty: no file
    bool sent;
    const char* value;  // of key "k" afterwards
  };
  const Case cases[] = {
      {"no file", "", false, ""},
      {"a message", RemoteMessage(RemoteEntry("k", R"("v1")")), true, "v1"},
      {"not a message", "k=v1", true, ""},
      {"over the bound", RemoteMessage(RemoteEntry("k", "\"" + std::string(VYQPlatformInterface::kMaxRemoteConfigBytes, 'x') + "\"")),
       false, ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file);
    if (!c.text.empty()) std::ofstream(file, std::ios::binary) << c.text;
    VYQSlideComponent* p = framework->AddComponent<VYQSlideComponent>();
    int sent = 0;
    p->Platform()->OnAnswer = [&](const std::string& entry, const std::string&) { sent += entry == "FireBaseRemoteConfigData"; };
    LogCapture log;
    p->InitSdk(0);
    Frames(6);
    EXPECT_EQ(sent, c.sent ? 1 : 0) << c.what;
    EXPECT_EQ(p->HasConfigData(), c.sent) << c.what;
    EXPECT_EQ(p->GetConfigStr("k"), c.value) << c.what;
    if (std::string(c.what) == "over the bound") {
      EXPECT_TRUE(log.Contains("is larger than")) << c.what;
    }
    if (std::string(c.what) == "not a message") {
      EXPECT_TRUE(log.Contains("RemoteConfig: the message does not read")) << c.what;
    }
    eng::Destroy(p);
    Frames(1);
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace gametest
