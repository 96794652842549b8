// The log facade and the log capture: the gate follows "ShowAllLog" and the platform's debug flag
// (table), gated and ungated entry points and their levels (table), the composed messages, and
// the capture's crash reports and log file on the real engine log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/config/vyq_config_component.h"
#include "core/config/vyq_constant.h"
#include "core/entry/desktop_platform.h"
#include "core/log/vyq_debug.h"
#include "core/log/vyq_log_helper.h"
#include "core/util/vyq_file_utils.h"
#include "core_fixture.h"
#include "framework/debugger/debugger_component.h"
#include "framework/setting/setting_component.h"

namespace fs = std::filesystem;

namespace {

// A native layer whose answers the test sets, and which counts what it is asked.
struct FakeNative : IVYQPlatform {
  bool debug = false;
  // Counts how often the debug flag is asked for, which is how the gate test tells a kept answer
  // from a fresh one.
  int debugAsks = 0;
  // When set, each report logs an error of its own, imitating a native layer that fails while
  // reporting.
  bool logInsideReport = false;
  std::vector<std::string> reports;
  bool IsDebug() override {
    ++debugAsks;
    return debug;
  }
  void RecordCustomException(const std::string& name, const std::string& reason, const std::string&) override {
    reports.push_back(name + "|" + reason);
    if (logInsideReport) eng::Log::Error("report failed: " + name);
  }
  std::string UniqueIdentifier() override { return "fake-id"; }
  std::vector<std::string> calls;
  void CustomMethod(const std::string& action, const std::string& param) override { calls.push_back(action + "|" + param); }
  bool IsIphoneX() override { return false; }
};

// Puts the fake native layer behind the real platform component, so the tests run the component's
// own logic and only the native calls are replaced.
class FakePlatform : public PlatformComponentBase {
  ENG_COMPONENT(FakePlatform)
 public:
  // A plain pointer without ownership: the unique_ptr returned by CreatePlatform owns the object,
  // so this must not be used after that owner is gone.
  static inline FakeNative* last = nullptr;

 protected:
  std::unique_ptr<IVYQPlatform> CreatePlatform() override {
    // The raw pointer has to be taken before the return, because returning moves the object out of
    // n.
    auto n = std::make_unique<FakeNative>();
    last = n.get();
    return n;
  }
};

struct LogFixture : coretest::CoreFixture {
  VYQConfigComponent* config = nullptr;
  FakePlatform* platform = nullptr;
  FakeNative* native = nullptr;

  // The base set-up runs first, since the components are added to the framework straight
  // afterwards. The cast on the last line is valid because FakePlatform creates nothing but a
  // FakeNative.
  void SetUp() override {
    CoreFixture::SetUp();
    config = framework->AddComponent<VYQConfigComponent>();
    platform = framework->AddComponent<FakePlatform>();
    VYQGameEntryBase::SetVYQConfig(config);
    VYQGameEntryBase::SetPlatform(platform);
    native = static_cast<FakeNative*>(platform->platform());
  }
  // The log helper's state is static and would outlive the fixture, so it is reset first, while
  // the components it may refer to still exist.
  void TearDown() override {
    VYQLogHelper::ResetForTests();
    CoreFixture::TearDown();
  }
  // Writes the flag straight into the config component, not through the game entry, so it also
  // works while no config is bound.
  void SetCustom(const char* key, bool value) {
    config->CustomDic().Set(key, VYQGroup(VYQGroup::DataType::Bool, key, value));
  }
  // The lines the facade wrote, as the engine's log received them.
  static std::vector<std::string> Texts(const coretest::LogCapture& log) {
    std::vector<std::string> out;
    for (auto& e : log.entries) out.push_back(e.text);
    return out;
  }
  // Opens the file through a stream of its own, so it sees only what the logger has already
  // flushed. A file that cannot be opened gives empty text, not a failure.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

}  // namespace

TEST_F(LogFixture, GateFollowsShowAllLogThenThePlatform) {
  struct Case {
    bool showAllLog, platformDebug, configBound, platformBound;
    bool gate;
    int debugAsks;
  };
  // The last two rows have both flags on but leave the config or the platform unbound. The gate
  // then stays shut and the platform is not asked, so both bindings are needed even when
  // "ShowAllLog" is set.
  const Case cases[] = {
      {false, false, true, true, false, 1},
      {false, true, true, true, true, 1},
      {true, false, true, true, true, 0},  // the platform is not asked at all
      {true, true, false, true, false, 0},
      {true, true, true, false, false, 0},
  };
  for (const Case& c : cases) {
    // The platform's answer is kept in static state, so it is cleared for each row. Otherwise the
    // second row would still get the false answer of the first.
    PlatformComponentBase::ResetForTests();
    native->debugAsks = 0;
    native->debug = c.platformDebug;
    SetCustom("ShowAllLog", c.showAllLog);
    VYQGameEntryBase::SetVYQConfig(c.configBound ? config : nullptr);
    VYQGameEntryBase::SetPlatform(c.platformBound ? platform : nullptr);
    EXPECT_EQ(VYQDebug::IsDeBug(), c.gate) << c.showAllLog << c.platformDebug << c.configBound << c.platformBound;
    EXPECT_EQ(VYQDebug::IsDeBug(), c.gate) << "asked again";
    // The gate was read twice by now, so a count of 1 proves that the second read used the kept
    // answer.
    EXPECT_EQ(native->debugAsks, c.debugAsks) << "the platform's answer is kept for the process";
  }
}

TEST_F(LogFixture, DebugPlatformSwitchesTheDebuggerWindowOn) {
  native->debug = true;
  auto* debugger = VYQGameEntryBase::Debugger();
  ASSERT_NE(debugger, nullptr);
  // The window is switched off before each call, so finding it on afterwards can only be the work
  // of IsDebug.
  debugger->set_activeWindow(false);
  EXPECT_TRUE(platform->IsDebug());
  EXPECT_TRUE(debugger->activeWindow());
  debugger->set_activeWindow(false);
  EXPECT_TRUE(platform->IsDebug());
  EXPECT_TRUE(debugger->activeWindow()) << "on every true answer";
}

TEST_F(LogFixture, GatedAndUngatedEntryPoints) {
  // One row is one entry point: whether it writes with the gate shut, at which level, and the
  // exact line. A line is ">> ", the message, a space, a newline, a space, a newline, and then the
  // stack text if there is one.
  struct Case {
    const char* name;
    std::function<void()> call;
    bool always;
    eng::LogType level;
    const char* line;
  };
  const Case cases[] = {
      {"Log(message)", [] { VYQDebug::Log("m"); }, false, eng::LogType::Log, ">> m \n \n"},
      {"Log(tag, message)", [] { VYQDebug::Log("Tag", "m"); }, false, eng::LogType::Log, ">> Tag=m \n \n"},
      {"Log(m, color, stack)", [] { VYQDebug::Log("m", "FF0000", "at A.B"); }, false, eng::LogType::Log,
       ">> m \n \nat A.B"},
      {"LogD", [] { VYQDebug::LogD("n={0}", 3); }, false, eng::LogType::Log, ">> n=3 \n \n"},
      {"LogI", [] { VYQDebug::LogI("n={0}", 3); }, false, eng::LogType::Log, ">> n=3 \n \n"},
      {"LogDG", [] { VYQDebug::LogDG("n={0}", 3); }, false, eng::LogType::Log, ">> n=3 \n \n"},
      {"LogDR", [] { VYQDebug::LogDR("n={0}", 3); }, false, eng::LogType::Log, ">> n=3 \n \n"},
      {"Info", [] { VYQDebug::Info("k", "v"); }, false, eng::LogType::Log, ">> k=v \n \n"},
      {"LogWarning", [] { VYQDebug::LogWarning("w"); }, false, eng::LogType::Warning, ">> w \n \n"},
      {"LogW", [] { VYQDebug::LogW("w{0}", 1); }, false, eng::LogType::Warning, ">> w1 \n \n"},
      {"LogE(message)", [] { VYQDebug::LogE("e"); }, false, eng::LogType::Error, ">> e \n \n"},
      {"LogE(format)", [] { VYQDebug::LogE("e{0}", 2); }, false, eng::LogType::Error, ">> e2 \n \n"},
      {"LogEST", [] { VYQDebug::LogEST("st", "e{0}", 2); }, false, eng::LogType::Error, ">> e2 \n \nst"},
      {"Log0", [] { VYQDebug::Log0("m"); }, true, eng::LogType::Log, ">> m \n \n"},
      {"Info0", [] { VYQDebug::Info0("m"); }, true, eng::LogType::Log, ">> m \n \n"},
      {"LogD0", [] { VYQDebug::LogD0("n={0}", 3); }, true, eng::LogType::Log, ">> n=3 \n \n"},
      {"LogDR0", [] { VYQDebug::LogDR0("n={0}", 3); }, true, eng::LogType::Log, ">> n=3 \n \n"},
      {"LogError", [] { VYQDebug::LogError("x"); }, true, eng::LogType::Log, ">> x \n \n"},  // info level
      {"LogWarning0", [] { VYQDebug::LogWarning0("w"); }, true, eng::LogType::Warning, ">> w \n \n"},
      {"LogW0", [] { VYQDebug::LogW0("w{0}", 1); }, true, eng::LogType::Warning, ">> w1 \n \n"},
      {"Error", [] { VYQDebug::Error("x", "st"); }, true, eng::LogType::Error, ">> x \n \nst"},
      {"LogE0", [] { VYQDebug::LogE0("x"); }, true, eng::LogType::Error, ">> x \n \n"},
  };
  // FakeNative's debug flag stays false in this test, so "ShowAllLog" alone decides the gate. The
  // reset keeps an answer from the previous pass from deciding it instead.
  for (bool gateOn : {false, true}) {
    PlatformComponentBase::ResetForTests();
    SetCustom("ShowAllLog", gateOn);
    for (const Case& c : cases) {
      // A new capture for every call, so that the size check below counts the lines of this entry
      // point alone.
      coretest::LogCapture log;
      c.call();
      if (!gateOn && !c.always) {
        EXPECT_TRUE(log.entries.empty()) << c.name << " is silent while logging is off";
        continue;
      }
      // An ASSERT is needed here because the next two lines index entry 0, which does not exist if
      // nothing was written.
      ASSERT_EQ(log.entries.size(), 1u) << c.name;
      EXPECT_EQ(log.entries[0].type, c.level) << c.name;
      EXPECT_EQ(log.entries[0].text, c.line) << c.name;
    }
  }
  coretest::LogCapture log;
  VYQDebug::Log("raw", framework);
  ASSERT_EQ(log.entries.size(), 1u) << "with a context object it always writes";
  EXPECT_EQ(log.entries[0].text, "raw") << "and without the prefix";
}

TEST_F(LogFixture, ComposedMessagesNeverThrow) {
  SetCustom("ShowAllLog", true);
  // Arguments are counted up to the first nullptr, so "a" is the only one and "c" is out of reach.
  // The format needs two, so it comes back unfilled, and {0} is not replaced either.
  EXPECT_EQ(VYQDebug::GetMessage("{0}-{1}", "a", nullptr, "c"), "{0}-{1}") << "a run of one cannot fill {1}";
  EXPECT_EQ(VYQDebug::GetMessage("{0}", "a", nullptr, "c"), "a") << "arguments after the first absent one are ignored";
  EXPECT_EQ(VYQDebug::GetMessage("{0}{1}{2}{3}", 1, 2, 3, 4), "1234");
  EXPECT_EQ(VYQDebug::GetMessage("keep {0} {{x}}"), "keep {0} {{x}}") << "no arguments: the format unchanged";
  coretest::LogCapture log;
  // With one argument only {0} could be filled, so {1} has no value. The ungated LogD0 gets an
  // unclosed brace instead, to show that both paths fall back to the raw text.
  VYQDebug::LogD("missing {1}", 5);
  VYQDebug::LogD0("bad {", 5);
  EXPECT_EQ(Texts(log), (std::vector<std::string>{">> missing {1} \n \n", ">> bad { \n \n"}))
      << "a placeholder without its argument writes the raw text";
}

TEST(DebugTest, FrameLinks) {
  // The part between "(at " and the closing parenthesis is split at the colon into the path and
  // the line number. The link carries both as attributes and shows the original "path:line" as its
  // text.
  EXPECT_EQ(VYQDebug::GetRealFileName("VYQLogic.Board:Move () (at Scripts/Board:42)"),
            "VYQLogic.Board:Move () (at <a href=\"Scripts/Board\" line=\"42\">Scripts/Board:42</a>)");
  // Finds where the digits directly before the closing parenthesis begin. The 12 at index 4 is
  // passed over because an x follows it, and 345 begins at index 7.
  EXPECT_EQ(VYQDebug::ParseFileLineStartIndex("abc 12x345)"), 7);
  EXPECT_EQ(VYQDebug::ParseFileLineStartIndex("none"), -1);
  // Index 2 is the first digit in "x:42)", and reading from there up to the parenthesis gives 42.
  EXPECT_EQ(VYQDebug::LogFileNameToFileLine("x:42)", 2), 42);
  EXPECT_EQ(VYQDebug::GetRealFileName("no frame here"), "no frame here");
  std::string part;
  // The newline goes in front of the added text even when the target is still empty.
  VYQDebug::OutLogMessage("stack", part);
  EXPECT_EQ(part, "\nstack");
}

TEST_F(LogFixture, EveryErrorLineGivesExactlyOneCrashReport) {
  // A second handler would report each error twice, so the count of two further down also proves
  // that the repeated install did nothing.
  VYQLogHelper::LogMessageReceived();
  VYQLogHelper::LogMessageReceived();  // a second install changes nothing
  // Without a guard against nested reports, the error logged inside a report would cause another
  // report, and so on without end. The count of two shows that the inner errors are logged but not
  // reported.
  native->logInsideReport = true;      // a report that itself logs an error
  eng::Log::Error("NullReferenceException: board is gone");
  eng::Log::Warning("only a warning");
  VYQDebug::Error("second");
  ASSERT_EQ(native->reports.size(), 2u);
  // The line is split at its colon: the part before it becomes the exception name and the part
  // after it, without the leading space, the reason.
  EXPECT_EQ(native->reports[0], "NullReferenceException|board is gone");
  EXPECT_EQ(native->reports[1], "Exception|>> second \n \n") << "no colon: the whole line";

  // This only unbinds the platform. The component still belongs to the framework, so native
  // remains valid and its reports can be read below.
  VYQGameEntryBase::SetPlatform(nullptr);
  eng::Log::Error("Lost: no platform");
  EXPECT_EQ(native->reports.size(), 2u) << "reports go out only while the platform is bound";
}

TEST_F(LogFixture, LogFileCopiesEveryEntryWhileTheFlagIsOn) {
  // The flag has to be set before LogMessageReceived, because the file is opened during that call
  // or not at all.
  SetCustom("LogLocalWriter", true);
  // A fixed clock makes the second start further down fall into the same second as the first, the
  // case in which two file names could collide.
  eng::Clock::SetFixed(1715090400000);
  VYQLogHelper::LogMessageReceived();
  const std::string first = VYQLogHelper::LogFilePath();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(fs::path(first).parent_path().string() + "/", VYQFileUtils::ExternalStorageRoot() + "/");
  // rfind with position 0 can match only at the very start, so a result of 0 means the name begins
  // with this prefix.
  EXPECT_EQ(fs::path(first).filename().string().rfind("Sorvane_Log_", 0), 0u);

  eng::Log::Warning("copied warning");
  eng::Log::Error("Broken: reported and copied");
  std::string text = ReadFile(first);
  EXPECT_NE(text.find("copied warning\n"), std::string::npos) << "flushed at once";
  EXPECT_NE(text.find("Broken: reported and copied\n"), std::string::npos);
  EXPECT_EQ(native->reports.size(), 1u) << "the warning is copied, not reported";

  // The flag is looked at again for every entry, unlike the opening of the file, so copying can be
  // stopped while the file stays in place.
  SetCustom("LogLocalWriter", false);
  eng::Log::Info("not copied");
  EXPECT_EQ(ReadFile(first).find("not copied"), std::string::npos) << "switching the flag off stops the copying";

  // The clock has not moved since the first file was opened, so the time alone cannot tell the two
  // names apart. If they were equal, the first log could be overwritten.
  ASSERT_TRUE(VYQLogHelper::InitFileStream()) << "a second start in the same second";
  const std::string second = VYQLogHelper::LogFilePath();
  EXPECT_NE(second, first) << "gets its own file";
  EXPECT_NE(ReadFile(first).find("copied warning"), std::string::npos) << "and the first one is kept";
}

TEST_F(LogFixture, NoFileWhenTheFlagIsOffAtStart) {
  VYQLogHelper::LogMessageReceived();
  SetCustom("LogLocalWriter", true);
  eng::Log::Warning("late");
  EXPECT_TRUE(VYQLogHelper::LogFilePath().empty()) << "turning the flag on later opens no file";
}

TEST_F(LogFixture, DesktopBridge) {
  DesktopPlatform desktop;
  // The desktop answer comes from its own "isDebug" key, not from "ShowAllLog", and with no config
  // bound it is false.
  SetCustom("isDebug", true);
  EXPECT_TRUE(desktop.IsDebug()) << "answered from the configuration";
  VYQGameEntryBase::SetVYQConfig(nullptr);
  EXPECT_FALSE(desktop.IsDebug());

  std::string id = desktop.UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(DesktopPlatform::UniqueIdentifierKey), id) << "kept in settings";
  VYQGameEntryBase::Setting()->SetString(DesktopPlatform::UniqueIdentifierKey, "stored-id");
  // A new temporary bridge is used because it can hold no identifier from before, so "stored-id"
  // must come from the settings.
  EXPECT_EQ(DesktopPlatform().UniqueIdentifier(), "stored-id") << "a later bridge reads what was kept";

  SetCustom("LogLocalWriter", true);
  // The config was unbound above, so it has to be bound again before the install, which looks up
  // "LogLocalWriter" to decide whether to open a file.
  VYQGameEntryBase::SetVYQConfig(config);
  VYQLogHelper::LogMessageReceived();
  desktop.RecordCustomException("IndexOutOfRange", "cell 9", "VYQLogic.Map.Get ()");
  EXPECT_EQ(desktop.reportCount(), 1);
  EXPECT_NE(ReadFile(VYQLogHelper::LogFilePath()).find("CustomException IndexOutOfRange: cell 9\nVYQLogic.Map.Get ()"),
            std::string::npos)
      << "a desktop crash report lands in the log file";
}

TEST_F(LogFixture, CustomMethodLogsAllButTheNormalLogAction) {
  // The gate must be open, or the first action would leave no line and the test could not tell
  // logged actions from skipped ones.
  SetCustom("ShowAllLog", true);
  coretest::LogCapture log;
  platform->CustomMethod("5e1f29ad26116f5e9ad9b5a0a8e7c37c", "{\"level\":3}");
  platform->CustomMethod(VYQConstant::ActionName::LogNormal, "a line");
  EXPECT_EQ(native->calls.size(), 2u) << "both reach the native layer";
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, ">> CustomMethod eventName: 5e1f29ad26116f5e9ad9b5a0a8e7c37c , param:  {\"level\":3} \n \n");
}
