// Localized texts and the dictionary reader: what a text shows for its key and arguments, how the
// reader takes dictionaries apart (a bad key costs only itself), the device-language mapping, and
// the shipped "Default" dictionaries holding every key in all four languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

// Gives each test one label under English with two known entries, one with placeholders and one
// without, so the expected texts do not hang on the shipped dictionaries.
struct LocalizedTextTest : UIFixture {
  VYQUILocalization* text = nullptr;
  void SetUp() override {
    UIFixture::SetUp();
    localization->set_language(fw::Language::English);
    localization->AddRawString("Pair", "{0} and {1}");
    localization->AddRawString("Plain", "no placeholders");
    auto* go = eng::GameObject::Create("Label", root->transform());
    go->AddComponent<eng::RectTransform>();
    go->AddComponent<eng::Text>();
    // Added after the eng::Text on the same object, which is where it writes its result.
    text = go->AddComponent<VYQUILocalization>();
  }
  std::string Shown() { return text->Text()->text(); }
};

// One component goes through all the steps, and key and arguments persist between calls, so the
// order of the steps is part of the test.
TEST_F(LocalizedTextTest, KeysAndArgumentsMakeTheText) {
  EXPECT_FALSE(text->enabled());  // no per-frame work
  text->SetText();
  EXPECT_EQ(Shown(), "");  // no key, no arguments
  text->SetText({fw::FormatArg(5)});
  EXPECT_EQ(Shown(), "");  // arguments need a key
  text->SetKey("", std::vector<fw::FormatArg>{5});
  EXPECT_EQ(Shown(), "5");  // no key: the first argument

  text->SetKey("Pair", std::vector<fw::FormatArg>{std::string("a"), std::string("b")});
  EXPECT_EQ(Shown(), "a and b");
  text->SetKey("Pair");  // no arguments: the earlier ones stay
  EXPECT_EQ(Shown(), "a and b");
  // The other half of that memory: new arguments alone are put into the text of the key set
  // earlier, "Pair".
  text->SetText({std::string("x"), std::string("y")});
  EXPECT_EQ(Shown(), "x and y");

  // One more than the limit of 16. The entry's raw text is shown, placeholders included, rather
  // than an empty label.
  std::vector<fw::FormatArg> many(17, fw::FormatArg(1));
  text->SetKey("Pair", many);
  EXPECT_EQ(Shown(), "{0} and {1}");  // more than 16: unformatted
  // Gives the same text whichever arguments are still held, since the entry has no placeholder to
  // fill.
  text->SetKey("Plain");
  EXPECT_EQ(Shown(), "no placeholders");
}

// ---- the dictionary reader ------------------------------------------------------------------------

struct ParseCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  const char* name;
  const char* json;
  // The return value of ParseData. False does not mean that nothing was stored:
  // ObjectWithoutLanguage fails and still keeps the entry read before the bad object.
  bool ok;
  std::vector<std::pair<std::string, std::string>> entries;  // what the dictionary holds after
  // Null is a check too: the log must then stay completely empty.
  const char* warning;                                       // part of a logged warning, or null
};
// GoogleTest finds this by argument type and prints the name for a failed case instead of the raw
// bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }


class DictionaryParseTest : public UIFixture, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(DictionaryParseTest, Reads) {
  const ParseCase& c = GetParam();
  // Selects which objects of the array are read. The table is written for English, so Korean
  // objects are passed over without a warning.
  localization->set_language(fw::Language::English);
  // Created after the fixture's setup, so lines logged while starting up cannot fail the cases
  // that expect an empty log.
  LogCapture log;
  VYQLocalizationJsonHelper helper;
  EXPECT_EQ(helper.ParseData(*localization, c.json, {}), c.ok);
  // The count and the lookups belong together: the lookups prove each expected entry, and the
  // count proves that nothing else, such as a key of another language, came in.
  EXPECT_EQ(localization->DictionaryCount(), int(c.entries.size()));
  for (auto& [key, value] : c.entries) EXPECT_EQ(localization->GetString(key), value) << key;
  if (c.warning) {
    EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
  } else {
    EXPECT_TRUE(log.entries.empty());
  }
}

// Values need not be strings: the number 2 is stored as "2" and true as "True", with a capital.
// For a key given twice the first value stays, so A remains "a" and not "again". Text that breaks
// off, or a top level that is no array, fails with nothing stored.
INSTANTIATE_TEST_SUITE_P(
    Dictionaries, DictionaryParseTest,
    ::testing::Values(
        ParseCase{"EmptyArray", "[]", true, {}, nullptr},
        ParseCase{"Whitespace", " \n ", true, {}, nullptr},
        ParseCase{"OtherLanguagesOnly", R"([{"Language":"Korean","A":"가"}])", true, {}, nullptr},
        ParseCase{"OwnLanguageOfSeveral",
                  R"([{"Language":"Korean","A":"가"},{"Language":"English","A":"a","B":2,"C":true}])", true,
                  {{"A", "a"}, {"B", "2"}, {"C", "True"}}, nullptr},
        ParseCase{"TwoObjectsOfOneLanguage", R"([{"Language":"English","A":"a"},{"Language":"English","B":"b"}])",
                  true, {{"A", "a"}, {"B", "b"}}, nullptr},
        // A key given twice is refused and named; the rest of the language still loads.
        ParseCase{"DuplicateKey",
                  R"([{"Language":"English","A":"a","B":"b"},{"Language":"English","A":"again","C":"c"}])", true,
                  {{"A", "a"}, {"B", "b"}, {"C", "c"}},
                  "Can not add raw string with key 'A' which may be invalid or duplicate."},
        ParseCase{"EmptyKey", R"([{"Language":"English","":"x","D":"d"}])", true, {{"D", "d"}},
                  "Can not add raw string with key ''"},
        ParseCase{"Malformed", R"([{"Language":"English","A":)", false, {}, "Can not parse dictionary data"},
        ParseCase{"ObjectWithoutLanguage", R"([{"Language":"English","A":"a"},{"B":"b"}])", false, {{"A", "a"}},
                  "Can not parse dictionary data"},
        ParseCase{"NotAnArray", R"({"Language":"English","A":"a"})", false, {}, "Can not parse dictionary data"}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

// Needs no fixture, as the mapping is a static function of the name alone.
TEST(SystemLanguageTest, DeviceLanguagesMapToFrameworkLanguages) {
  using L = fw::Language;
  // Three kinds of fallback show here: a general name takes one variant (Chinese becomes
  // simplified, Portuguese that of Portugal), a named language without a counterpart (Hindi)
  // becomes English, and "Unknown" or an empty name stays Unspecified.
  const std::vector<std::pair<std::string, L>> cases = {
      {"Chinese", L::ChineseSimplified},       {"ChineseSimplified", L::ChineseSimplified},
      {"ChineseTraditional", L::ChineseTraditional}, {"Portuguese", L::PortuguesePortugal},
      {"Korean", L::Korean},                   {"SerboCroatian", L::SerboCroatian},
      {"English", L::English},                 {"Hindi", L::English},
      {"Unknown", L::Unspecified},             {"", L::Unspecified},
      {"Vietnamese", L::Vietnamese},           {"Afrikaans", L::Afrikaans}};
  for (auto& [device, expected] : cases)
    EXPECT_EQ(VYQLocalizationJsonHelper::MapSystemLanguage(device), expected) << device;
}

// ---- the shipped dictionaries ---------------------------------------------------------------------

// The keys of one shipped "Default" dictionary and its texts.
std::map<std::string, std::string> ShippedEntries(const std::string& language) {
  // Reads the file from the source tree with the JSON library, not with the game's reader, so the
  // expected keys do not depend on the code under test.
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/assets/GameMain/VYQResources/Localization/" +
                           language + "/Dictionaries/Default.json";
  std::ifstream in(path);
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(in) << path;
  std::stringstream ss;
  ss << in.rdbuf();
  std::map<std::string, std::string> entries;
  // With exceptions turned off, bad text gives a discarded value. That is not an array, so the
  // function reports it and returns an empty map.
  nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
  EXPECT_TRUE(doc.is_array()) << path;
  if (!doc.is_array()) return entries;
  for (auto& obj : doc) {
    EXPECT_EQ(obj.value("Language", ""), language) << path;
    // The entries of all objects go into one map, so a key that appears in two objects is held
    // once, with the later text.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      // The tag that names the object's language, not a text to translate.
      if (it.key() == "Language") continue;
      EXPECT_TRUE(it.value().is_string()) << it.key();
      // A value that is no string has been reported above and is skipped, since get would throw on
      // it.
      if (it.value().is_string()) entries[it.key()] = it.value().get<std::string>();
    }
  }
  return entries;
}

// English is the reference: the keys in use are looked up there only, and comparing key sets then
// carries the result to the other languages.
TEST(ShippedDictionaryTest, EveryKeyInEveryLanguage) {
  const std::vector<std::string> languages = {"English", "ChineseSimplified", "ChineseTraditional", "Korean"};
  // Keys the UI layer and its callers use; later screens add their own.
  const std::set<std::string> used = {"ConfirmTitle", "LOAD101", "LOAD102", "LOAD103", "SaveImage", "20022",
                                      // the start-up screens: the loading layer's steps, the update's status
                                      // line and its retry dialog
                                      "LoadingConfig", "LoadingAssetsList", "LoadingCheckAssets", "LoadingWait",
                                      "LoadingResource", "UpdateDownloading", "UpdateUnpacking", "UpdateRetrying",
                                      "UpdateDone", "UpdateRetryMessage", "UpdateRetryConfirm", "UpdateRetryCancel"};
  const std::map<std::string, std::string> english = ShippedEntries("English");
  for (const std::string& key : used) EXPECT_TRUE(english.count(key)) << key;
  for (const std::string& lang : languages) {
    SCOPED_TRACE(lang);
    const std::map<std::string, std::string> entries = ShippedEntries(lang);
    std::set<std::string> keys, englishKeys;
    for (auto& [k, v] : entries) {
      keys.insert(k);
      // The length tested below is in bytes. A Chinese character or Korean syllable takes three in
      // UTF-8, so a text of one is exempt from the comparison with English, while two make six and
      // are compared.
      EXPECT_FALSE(v.empty()) << k;
      // Translated, not copied (short codes and numbers may read the same).
      if (lang != "English" && v.size() > 3) {
        EXPECT_NE(v, english.at(k)) << k;
      }
    }
    for (auto& [k, v] : english) englishKeys.insert(k);
    // Comparing whole sets catches both a key the translation lacks and one that English lacks.
    EXPECT_EQ(keys, englishKeys);
    // A translation keeps the placeholders its text is formatted with.
    for (const char* placeholder : {"{0}", "{1}"})
      EXPECT_NE(entries.count("UpdateDownloading") ? entries.at("UpdateDownloading").find(placeholder) : std::string::npos,
                std::string::npos)
          << placeholder;
  }
}

using ShippedDictionaryLoadTest = UIFixture;

TEST_F(ShippedDictionaryLoadTest, EachLanguageLoadsThroughTheReader) {
  // One count serves all four languages because EveryKeyInEveryLanguage holds their key sets
  // equal.
  const int keys = int(ShippedEntries("English").size());
  for (fw::Language l : {fw::Language::English, fw::Language::ChineseSimplified, fw::Language::ChineseTraditional,
                         fw::Language::Korean}) {
    // A new capture on each pass, so a warning is reported against the language that caused it.
    LogCapture log;
    UseLanguage(l);
    // An exact count also shows that the entries of the language before were dropped; if they
    // stayed, the keys would clash or the total would grow.
    EXPECT_EQ(localization->DictionaryCount(), keys) << fw::LanguageName(l);
    // Catches what the count cannot: ShippedEntries holds a repeated key once, so the totals would
    // still agree, but the reader warns about it.
    EXPECT_FALSE(log.Contains("Can not add raw string")) << fw::LanguageName(l);
  }
  // Reads the dictionary left by the last pass, so Korean has to stay last in the loop.
  EXPECT_EQ(localization->GetString("LOAD103"), "다시 시도");
}

}  // namespace
