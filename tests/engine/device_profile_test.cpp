// Device profiles: shipped files, bad files and fields, command-line overrides, the screen they
// set, the language of a locale and the kept device id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/runtime/screen.h"
#include "tests/support/scoped_env.h"

using namespace eng;

namespace {

// Builds device profiles from the machine, a JSON file or single name=value fields, and checks
// what each source leaves in the profile. Device::Use and Device::HandleArg make a profile the
// current one, and Screen and the Device getters then answer from it. That state is static and
// shared, so the fixture resets it before and after each of its tests. The fixture also gathers
// logged errors and warnings, because the number of lines a bad input costs is part of what is
// checked.
std::string DevicesDir() { return Paths::AssetsRoot() + "/Devices"; }

struct DeviceTest : ::testing::Test {
  int logId = 0;
  std::vector<std::string> errors, warnings;
  // Device and Screen are reset before the listener goes in, so a line logged by the reset itself
  // does not enter the counts the tests compare.
  void SetUp() override {
    Device::ResetForTests();
    Screen::state() = Screen::State();
    logId = Log::AddListener([this](const std::string& t, const std::string&, LogType type) {
      if (type == LogType::Error) errors.push_back(t);
      if (type == LogType::Warning) warnings.push_back(t);
    });
  }
  // The listener captures this fixture, so it is removed first: a line logged later would
  // otherwise be pushed into vectors that no longer exist.
  void TearDown() override {
    Log::RemoveListener(logId);
    Device::ResetForTests();
    Screen::state() = Screen::State();
  }
  // SORVANE_TEST_TMP must be set in the environment, as a string cannot be built from a null
  // pointer. The stream is a temporary that closes at the end of its statement, so the text is on
  // disk before the path is returned.
  std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = std::string(std::getenv("SORVANE_TEST_TMP")) + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(DeviceTest, NotchedProfileSetsScreenAndTopSafeArea) {
  DeviceProfile p = Device::FromMachine();
  // The file is read on top of the machine's values in p, and nothing reaches Screen until Use is
  // called.
  ASSERT_TRUE(Device::LoadFile(DevicesDir() + "/notch-1080x2340.json", p));
  Device::Use(p);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 2340);
  EXPECT_FLOAT_EQ(Screen::dpi(), 440);
  Rect safe = Screen::safeArea();
  // The inset is at the top; the safe area starts at the bottom edge (origin bottom-left).
  EXPECT_FLOAT_EQ(safe.x, 0);
  EXPECT_FLOAT_EQ(safe.y, 0);
  EXPECT_FLOAT_EQ(safe.width, 1080);
  // With the origin at the bottom, a top inset shortens the area but leaves y at 0: 2340 - 132
  // gives 2208.
  EXPECT_FLOAT_EQ(safe.height, 2340 - 132);
  EXPECT_TRUE(Device::hasNotch());
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
}

struct ShippedCase {
  const char* file;
  int width, height, memory;
  bool notch;
};

class ShippedProfiles : public DeviceTest, public ::testing::WithParamInterface<ShippedCase> {};

TEST_P(ShippedProfiles, ReadCleanly) {
  const ShippedCase& c = GetParam();
  // Starts from the built-in defaults, not from FromMachine, so the result does not depend on the
  // computer running the test.
  DeviceProfile p;
  ASSERT_TRUE(Device::LoadFile(DevicesDir() + "/" + c.file, p));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(p.width, c.width);
  EXPECT_EQ(p.height, c.height);
  EXPECT_EQ(p.systemMemoryMB, c.memory);
  EXPECT_EQ(p.notch, c.notch);
  EXPECT_EQ(p.platform, "Android");
}

INSTANTIATE_TEST_SUITE_P(Device, ShippedProfiles,
                         ::testing::Values(ShippedCase{"phone-1080x1920.json", 1080, 1920, 6144, false},
                                           ShippedCase{"notch-1080x2340.json", 1080, 2340, 8192, true},
                                           ShippedCase{"lowmem-3gb.json", 720, 1280, 3072, false}));

struct BadFileCase {
  const char* name;
  const char* text;  // null: the file does not exist
};

class BadProfileFiles : public DeviceTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadProfileFiles, KeepDefaultsWithOneErrorLine) {
  const BadFileCase& c = GetParam();
  // A null text means no file is written and the path leads nowhere. The other cases get a file
  // named after the case.
  std::string path = c.text ? WriteTemp(std::string(c.name) + ".json", c.text) : "/nonexistent/device.json";
  DeviceProfile before = Device::FromMachine();
  // A copy of the machine's profile goes in, so the checks below show that a failed load leaves
  // these fields as they were.
  DeviceProfile p = before;
  EXPECT_FALSE(Device::LoadFile(path, p));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(p.width, before.width);
  EXPECT_EQ(p.height, before.height);
  EXPECT_EQ(p.language, before.language);
  EXPECT_EQ(p.systemMemoryMB, before.systemMemoryMB);
}

// The last argument turns each case's name into the test's suffix. GoogleTest takes only letters,
// digits and underscores there, and the names must be unique; they also become file names.
INSTANTIATE_TEST_SUITE_P(Device, BadProfileFiles,
                         ::testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"NotJson", "width: 720"},
                                           BadFileCase{"Truncated", "{\"width\": 720, \"height\""},
                                           BadFileCase{"Array", "[1080, 1920]"}, BadFileCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, BadFieldsAreSkippedOneByOne) {
  DeviceProfile p;
  // Well-formed JSON counts as a success even when single fields are refused. Of the six fields
  // here two are applied, and each of the other four costs one warning.
  ASSERT_TRUE(Device::ParseJson(R"({"width": "wide", "height": 2000, "platform": "Handheld",
                                     "colour": 1, "language": "Korean", "notch": 1})",
                                p, "test"));
  EXPECT_EQ(p.width, 1080);          // bad type: kept
  EXPECT_EQ(p.height, 2000);         // good: applied
  EXPECT_EQ(p.platform, "Android");  // unknown name: kept
  EXPECT_EQ(p.language, "Korean");
  EXPECT_FALSE(p.notch);             // not a boolean: kept
  EXPECT_EQ(warnings.size(), 4u);    // width, platform, colour, notch
}

TEST_F(DeviceTest, InsetsLeavingNoScreenAreDropped) {
  DeviceProfile p;
  // Either inset alone would fit into 1000 rows, but 600 + 500 = 1100 would not. Both are then set
  // to 0 with a single warning, so neither one wins by its order in the text.
  ASSERT_TRUE(Device::ParseJson(R"({"height": 1000, "safeAreaTop": 600, "safeAreaBottom": 500})", p, "test"));
  EXPECT_EQ(p.safeTop, 0);
  EXPECT_EQ(p.safeBottom, 0);
  EXPECT_EQ(warnings.size(), 1u);
}

struct FieldCase {
  const char* arg;
  bool ok;
};

class FieldOverrides : public DeviceTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldOverrides, AcceptOnlyFittingValues) {
  const FieldCase& c = GetParam();
  DeviceProfile p;
  DeviceProfile before = p;
  // This form takes name and value joined by an equals sign. A refused text returns false, logs
  // one error and leaves the compared fields alone.
  EXPECT_EQ(Device::SetField(p, std::string(c.arg)), c.ok);
  if (!c.ok) {
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(p.width, before.width);
    EXPECT_EQ(p.safeTop, before.safeTop);
    EXPECT_EQ(p.language, before.language);
    EXPECT_EQ(p.notch, before.notch);
  }
}

// Spaces around the equals sign are accepted, and a value may hold spaces and dots itself, as the
// model does. Refused are fractions for whole numbers, zero sizes, booleans other than true or
// false, unknown names, and text with no equals sign or no name before it.
INSTANTIATE_TEST_SUITE_P(Device, FieldOverrides,
                         ::testing::Values(FieldCase{"width=720", true}, FieldCase{"width = 720", true},
                                           FieldCase{"width=72.5", false}, FieldCase{"width=0", false},
                                           FieldCase{"notch=true", true}, FieldCase{"notch=yes", false},
                                           FieldCase{"language=ChineseTraditional", true},
                                           FieldCase{"language=Klingon", false}, FieldCase{"platform=IOS", true},
                                           FieldCase{"platform=iphone", false},
                                           FieldCase{"safeAreaTop=120", true}, FieldCase{"safeAreaTop=5000", false},
                                           FieldCase{"systemMemoryMB=3072", true}, FieldCase{"dpi=0", false},
                                           FieldCase{"model=Pad Pro 12.9", true},
                                           FieldCase{"reachability=carrier", true},
                                           FieldCase{"reachability=wifi", false}, FieldCase{"size=1", false},
                                           FieldCase{"noequals", false}, FieldCase{"=1", false}));

TEST_F(DeviceTest, FieldValuesReachTheProfile) {
  DeviceProfile p;
  ASSERT_TRUE(Device::SetField(p, "model=Pad Pro 12.9"));
  // The other form takes name and value as separate arguments and must store the same way as the
  // joined one.
  ASSERT_TRUE(Device::SetField(p, "systemMemoryMB", "3000"));
  ASSERT_TRUE(Device::SetField(p, "reachability", "none"));
  EXPECT_EQ(p.model, "Pad Pro 12.9");
  EXPECT_EQ(p.systemMemoryMB, 3000);
  EXPECT_EQ(p.reachability, NetworkReachability::None);
}

TEST_F(DeviceTest, CommandLineFileThenFieldOverride) {
  std::string file = DevicesDir() + "/lowmem-3gb.json";
  std::vector<std::string> args = {"sorvane", "--device", file, "--device-field", "systemMemoryMB=2048", "--headless"};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not grow or change while argv is in
  // use.
  for (auto& a : args) argv.push_back(a.data());
  int argc = int(argv.size());
  // HandleArg returns how many arguments it used: 0 for one that is not its own, 2 for an option
  // with its value, and -1 when the value is missing.
  EXPECT_EQ(Device::HandleArg(argc, argv.data(), 0), 0);
  EXPECT_EQ(Device::HandleArg(argc, argv.data(), 1), 2);
  // Options apply in the order they are handled. The file gives 3072 MB and this field then lowers
  // it to 2048, while the file's width of 720 stays.
  EXPECT_EQ(Device::HandleArg(argc, argv.data(), 3), 2);
  EXPECT_EQ(Device::HandleArg(argc, argv.data(), 5), 0);
  EXPECT_EQ(Device::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_EQ(Device::systemMemorySize(), 2048);
  EXPECT_EQ(Device::reachability(), NetworkReachability::Carrier);
  // The option at the end without its value.
  EXPECT_EQ(Device::HandleArg(4, argv.data(), 3), -1);
}

TEST_F(DeviceTest, CommandLineBadFileKeepsMachineValues) {
  std::string bad = WriteTemp("bad-device.json", "{ not json");
  std::vector<std::string> args = {"sorvane", "--device", bad};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  DeviceProfile machine = Device::FromMachine();
  // An unreadable file still uses up the option and its value, so the result is 2 and not -1. The
  // failure shows in the one error line and in the machine's profile staying in use.
  EXPECT_EQ(Device::HandleArg(3, argv.data(), 1), 2);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Device::width(), machine.width);
  EXPECT_EQ(Device::systemMemorySize(), machine.systemMemoryMB);
  EXPECT_EQ(Device::profile().name, "machine");
}

struct LocaleCase {
  const char* locale;
  const char* language;
};

// Needs no fixture: the language is worked out from the locale text alone, without the shared
// device state.
class Locales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locales, MapToSystemLanguageNames) {
  EXPECT_EQ(Device::LanguageFromLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// Chinese is split by region: CN, SG and no region give the simplified form, TW and HK the
// traditional one. An encoding after the dot or a modifier after the at sign does not get in the
// way. C and POSIX count as English, while an unlisted language gives Unknown.
INSTANTIATE_TEST_SUITE_P(Device, Locales,
                         ::testing::Values(LocaleCase{"en_US.UTF-8", "English"}, LocaleCase{"en_GB", "English"},
                                           LocaleCase{"zh_CN.UTF-8", "ChineseSimplified"},
                                           LocaleCase{"zh_SG.UTF-8", "ChineseSimplified"},
                                           LocaleCase{"zh", "ChineseSimplified"},
                                           LocaleCase{"zh_TW.UTF-8", "ChineseTraditional"},
                                           LocaleCase{"zh_HK.Big5", "ChineseTraditional"},
                                           LocaleCase{"ko_KR.UTF-8", "Korean"}, LocaleCase{"ja_JP.eucJP", "Japanese"},
                                           LocaleCase{"pt_BR.UTF-8", "Portuguese"},
                                           LocaleCase{"sr_RS@latin", "SerboCroatian"},
                                           LocaleCase{"nb_NO.UTF-8", "Norwegian"}, LocaleCase{"C.UTF-8", "English"},
                                           LocaleCase{"POSIX", "English"}, LocaleCase{"", "English"},
                                           LocaleCase{"xx_YY.UTF-8", "Unknown"}));

TEST_F(DeviceTest, MachineLanguageFollowsLocaleVariablesInOrder) {
  ScopedEnv env;
  env.Set("LANG", "en_US.UTF-8");
  env.Set("LC_MESSAGES", nullptr);
  // LANG stays set throughout, so each step shows a stronger variable hiding it: LC_ALL first,
  // then LC_MESSAGES, and LANG only once both are cleared.
  env.Set("LC_ALL", "ko_KR.UTF-8");
  EXPECT_EQ(Device::FromMachine().language, "Korean");
  env.Set("LC_ALL", nullptr);
  env.Set("LC_MESSAGES", "zh_TW.UTF-8");
  EXPECT_EQ(Device::FromMachine().language, "ChineseTraditional");
  env.Set("LC_MESSAGES", nullptr);
  EXPECT_EQ(Device::FromMachine().language, "English");
}

TEST_F(DeviceTest, MachineValuesAreReal) {
  DeviceProfile p = Device::FromMachine();
  EXPECT_GT(p.systemMemoryMB, 256);
  EXPECT_FALSE(p.model.empty());
  // The profile names the platform the game is told it runs on, which differs from the real host
  // checked in the next line.
  EXPECT_EQ(p.platform, "Android");
  EXPECT_STREQ(Device::hostPlatform(), "Linux");
}

TEST_F(DeviceTest, UniqueIdIsMadeOnceAndKept) {
  std::string file = Paths::UserData() + "/device-id";
  // A kept id from an earlier run would hide the making of a new one, so the file is removed
  // first.
  std::filesystem::remove(file);
  std::string id = Device::uniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(std::filesystem::exists(file));
  Device::ResetForTests();  // a new run reads the kept id
  EXPECT_EQ(Device::uniqueIdentifier(), id);

  std::ofstream(file) << "garbage";
  // The id is read from the file again only after a reset; without it the garbage would go
  // unnoticed.
  Device::ResetForTests();
  std::string fresh = Device::uniqueIdentifier();
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, id);
  // The count covers the whole test: making the first id from a missing file logs no warning, and
  // replacing the garbage logs one.
  EXPECT_EQ(warnings.size(), 1u);

  DeviceProfile p = Device::profile();
  // An id set in the profile goes before the one kept in the file.
  ASSERT_TRUE(Device::SetField(p, "uniqueId=test-phone-7"));
  Device::Use(p);
  EXPECT_EQ(Device::uniqueIdentifier(), "test-phone-7");
}

}  // namespace
