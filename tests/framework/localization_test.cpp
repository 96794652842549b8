// Localization: the language list, raw strings and formatted lookups, and dictionary loading
// through the frame loop with its events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/device.h"
#include "engine/runtime/time.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "fw_test_support.h"

using namespace fw;

// Pins down the language list first, then follows text from dictionary JSON to formatted lookups.
// The plain tests call the language functions directly, while LocFixture adds the event and
// localization modules and records every load outcome together with its frame number. ReadData
// only starts a load, so a test must run frames before it looks at outcomes or strings. The
// current language decides which JSON objects are read, so it has to be set before a dictionary is
// parsed.
TEST(Language, NamesAndNumbersAreFixed) {
  struct Case {
    Language l;
    const char* name;
    int value;
  };
  const Case cases[] = {{Language::Unspecified, "Unspecified", 0},     {Language::Afrikaans, "Afrikaans", 1},
                        {Language::ChineseSimplified, "ChineseSimplified", 8},
                        {Language::ChineseTraditional, "ChineseTraditional", 9},
                        {Language::English, "English", 14},            {Language::Japanese, "Japanese", 27},
                        {Language::Korean, "Korean", 28},              {Language::PortugueseBrazil, "PortugueseBrazil", 36},
                        {Language::SerbianLatin, "SerbianLatin", 42},  {Language::Vietnamese, "Vietnamese", 50}};
  for (const Case& c : cases) {
    EXPECT_EQ(int(c.l), c.value);
    EXPECT_STREQ(LanguageName(c.l), c.name);
    Language parsed{};
    EXPECT_TRUE(TryParseLanguage(c.name, parsed));
    EXPECT_EQ(parsed, c.l);
  }
  // Goes over the whole list, which also catches two values sharing one name: one of them would
  // read back as the other.
  for (int i = 0; i < kLanguageCount; ++i) {  // every name reads back as its own value
    Language l{};
    ASSERT_TRUE(TryParseLanguage(LanguageName(Language(i)), l));
    EXPECT_EQ(int(l), i);
  }
  // Starts from a value that no failed parse would plausibly write, so that an overwritten result
  // is noticed. The names are case-sensitive: "English" parses, "english" does not.
  Language l = Language::Korean;
  EXPECT_FALSE(TryParseLanguage("english", l));
  EXPECT_FALSE(TryParseLanguage("", l));
  EXPECT_EQ(l, Language::Korean) << "a failed parse leaves the value";
  // This variant also takes the number as text. "14" gives English, and "51" is refused because it
  // lies one past Vietnamese, 50.
  EXPECT_TRUE(TryParseLanguageNameOrValue("14", l));
  EXPECT_EQ(l, Language::English);
  EXPECT_FALSE(TryParseLanguageNameOrValue("51", l));
  // An out-of-range value gives an empty string rather than null; EXPECT_STREQ tells the two
  // apart.
  EXPECT_STREQ(LanguageName(Language(99)), "");
}

TEST(Language, DeviceNamesMapToFrameworkLanguages) {
  // A bare "Chinese" does not say which script is meant and is read as simplified.
  EXPECT_EQ(LanguageFromSystemName("Chinese"), Language::ChineseSimplified);
  EXPECT_EQ(LanguageFromSystemName("ChineseTraditional"), Language::ChineseTraditional);
  EXPECT_EQ(LanguageFromSystemName("Portuguese"), Language::PortuguesePortugal);
  // "Unknown" stays Unspecified, whereas a real language without a match becomes English; callers
  // can still tell the two cases apart.
  EXPECT_EQ(LanguageFromSystemName("Unknown"), Language::Unspecified);
  EXPECT_EQ(LanguageFromSystemName("Korean"), Language::Korean);
  EXPECT_EQ(LanguageFromSystemName("Hindi"), Language::English) << "not in the list";
  EXPECT_EQ(LanguageFromSystemName("Croatian"), Language::English) << "not named one to one";
}

namespace {
// Both handlers append to the same outcomes and eventFrames, so index i in one belongs to index i
// in the other. The casts in them are valid only because each handler is subscribed to the one
// event id whose type it expects.
struct LocFixture : fwtest::EngineFixture {
  EventComponent* events = nullptr;
  LocalizationComponent* loc = nullptr;
  std::vector<std::string> outcomes;
  std::vector<int> eventFrames;
  void OnOk(const void*, const GameEventArgs& e) {
    outcomes.push_back("ok:" + static_cast<const LoadDictionarySuccessEventArgs&>(e).assetName);
    eventFrames.push_back(eng::Time::frameCount());
  }
  void OnFail(const void*, const GameEventArgs& e) {
    outcomes.push_back("fail:" + static_cast<const LoadDictionaryFailureEventArgs&>(e).assetName);
    eventFrames.push_back(eng::Time::frameCount());
  }
  void SetUp() override {
    EngineFixture::SetUp();
    events = Add<EventComponent>();
    loc = Add<LocalizationComponent>();
    events->Subscribe(LoadDictionarySuccessEventArgs::EventId, EventHandler::Of<&LocFixture::OnOk>(this));
    events->Subscribe(LoadDictionaryFailureEventArgs::EventId, EventHandler::Of<&LocFixture::OnFail>(this));
    // A new component takes the device's language, so the tests set their own to be independent of
    // it.
    loc->set_language(Language::English);
  }
};
}  // namespace

TEST_F(LocFixture, RawStringsAndFormattedLookups) {
  EXPECT_TRUE(loc->AddRawString("S1001", "Day {0}"));
  EXPECT_FALSE(loc->AddRawString("S1001", "again")) << "duplicate";
  EXPECT_FALSE(loc->AddRawString("", "x")) << "invalid key";
  // N0 writes a number with thousands separators and no decimals, so 12000 becomes "12,000".
  EXPECT_TRUE(loc->AddRawString("VIP1007", "{0} days left, {1:N0} gold"));
  EXPECT_EQ(loc->GetString("S1001", 3), "Day 3");
  EXPECT_EQ(loc->GetString("VIP1007", 2, 12000), "2 days left, 12,000 gold");
  EXPECT_EQ(loc->GetString("S1001"), "Day {0}") << "no arguments: the text as it is";
  EXPECT_EQ(loc->GetString("Nope"), "<NoKey>Nope");
  // A failed format does not throw or return half a text: the result carries the key, the raw text
  // and the arguments, here the single 1, so the mistake is readable on screen.
  EXPECT_EQ(loc->GetString("VIP1007", 1), "<Error>VIP1007,{0} days left, {1:N0} gold,1") << "too few arguments";
  const FormatArg sixteen[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // Uses the first and last of sixteen arguments; "{15}" has to be read as one two-digit index for
  // "15-0" to come out.
  loc->AddRawString("Many", "{15}-{0}");
  EXPECT_EQ(loc->GetStringV("Many", sixteen), "15-0");
  loc->RemoveAllRawStrings();
  EXPECT_EQ(loc->DictionaryCount(), 0);
}

TEST_F(LocFixture, DictionaryLoadsRaiseOneEventEach) {
  // Two English objects surround a Korean one. Both English ones are merged, and the Korean "Play"
  // is skipped before it could count as a duplicate.
  std::string good = WriteAsset("Localization/English/Dictionaries/Default.json",
                                R"([{"Language":"English","Play":"Play","Coins":"{0} coins"},
                                    {"Language":"Korean","Play":"플레이"},
                                    {"Language":"English","Quit":"Quit"}])");
  // The same key twice in one language makes the load fail, but only after the first "Play" has
  // been stored.
  std::string dup = WriteAsset("Localization/English/Dictionaries/Dup.json",
                               R"([{"Language":"English","Play":"A"},{"Language":"English","Play":"B"}])");
  std::string broken = WriteAsset("Localization/English/Dictionaries/Broken.json", R"([{"Language":)");
  // Deliberately never written, so this load fails on the missing file and not on its content.
  std::string missing = "Assets/Localization/English/Dictionaries/None.json";
  loc->ReadData(good, 0, this);
  Frames(3);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok:" + good}));
  EXPECT_EQ(loc->GetString("Play"), "Play") << "other languages are skipped";
  EXPECT_EQ(loc->GetString("Quit"), "Quit");
  EXPECT_EQ(loc->GetString("Coins", 5), "5 coins");
  outcomes.clear();
  loc->RemoveAllRawStrings();
  // The caller's callback is told in the frame each read ends, before the event's frame.
  std::vector<std::string> told;
  std::vector<int> toldFrames;
  // Makes one callback per asset. The asset name is captured by value because the parameter is
  // gone when the callback runs frames later; told and toldFrames are captured by reference and
  // must live until then.
  auto tell = [&](const std::string& asset) {
    return [&, asset](bool ok, const std::string& message) {
      told.push_back((ok ? "ok:" : "fail:") + asset + (message.empty() ? "" : " (message)"));
      toldFrames.push_back(eng::Time::frameCount());
    };
  };
  // Still holds the frame of the successful load above; without this the size check below would
  // find four entries, not three.
  eventFrames.clear();
  loc->ReadData(dup, 0, {}, tell(dup));
  loc->ReadData(broken, 0, {}, tell(broken));
  loc->ReadData(missing, 0, {}, tell(missing));
  Frames(3);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:" + dup, "fail:" + broken, "fail:" + missing}));
  EXPECT_EQ(told, (std::vector<std::string>{"fail:" + dup + " (message)", "fail:" + broken + " (message)",
                                            "fail:" + missing + " (message)"}));
  ASSERT_EQ(eventFrames.size(), 3u);
  ASSERT_EQ(toldFrames.size(), 3u);
  // For example, a read that ends in frame 12 calls the callback in frame 12, and its event
  // reaches the handler in frame 13.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(toldFrames[i] + 1, eventFrames[i]) << "the event comes a frame later";
  // A failed load is not rolled back: "A" was added before the second "Play" was refused.
  EXPECT_EQ(loc->GetString("Play"), "A") << "entries read before the failure stay";
}

TEST_F(LocFixture, ParserFollowsTheCurrentLanguage) {
  loc->set_language(Language::Korean);
  // The same text would give "Play" under English; the language is looked at while parsing, not at
  // lookup.
  EXPECT_TRUE(loc->ParseData(R"([{"Language":"English","Play":"Play"},{"Language":"Korean","Play":"플레이"}])"));
  EXPECT_EQ(loc->GetString("Play"), "플레이");
  loc->set_language(Language::Unspecified);
  // The setter ignores Unspecified and keeps the previous language, so the component is never left
  // without one.
  EXPECT_EQ(loc->language(), Language::Korean) << "Unspecified is refused";
  EXPECT_TRUE(loc->ParseData("[]")) << "an empty dictionary is fine";
}

TEST_F(LocFixture, StartsInTheDeviceLanguage) {
  struct Case {
    const char* device;
    Language expected;
  };
  const Case cases[] = {{"ChineseTraditional", Language::ChineseTraditional},
                        {"Korean", Language::Korean},
                        {"Unknown", Language::English}};  // unspecified falls back to English
  for (const Case& c : cases) {
    // Works on a copy of the current profile, so only the language differs between the cases.
    eng::DeviceProfile p = eng::Device::profile();
    p.language = c.device;
    eng::Device::Use(p);
    // Each case needs a component of its own, added after Device::Use, because the device language
    // is picked up when the component starts.
    auto* fresh = eng::GameObject::Create("Other")->AddComponent<LocalizationComponent>();
    EXPECT_EQ(fresh->language(), c.expected) << c.device;
  }
  // The device profile is shared by the whole process; left as it is, the last case would leak
  // into later tests.
  eng::Device::ResetForTests();
}
