// Start-up: the launch procedure's settings, the loading layer, the version records, and a headless
// run from the entry object through launch and splash.
#include <gtest/gtest.h>

#include <set>

#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/assets/asset.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/base/base_component.h"
#include "framework/localization/localization_component.h"
#include "framework/procedure/procedure.h"
#include "framework/resource/resource_component.h"
#include "framework/setting/setting_component.h"
#include "framework/sound/sound_component.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "startup/entry/game_entry.h"
#include "startup/entry/start_scene.h"
#include "startup/media/media_address.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/procedure/procedure_base.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "tests/game/support/tables_fixture.h"
#include "ui/images/vyq_image_records.h"

namespace gametest {
namespace {

using LaunchTest = TablesFixture;

TEST_F(LaunchTest, SavedLanguageChoosesTheLanguageAndTheVariant) {
  struct Case {
    const char* saved;  // null: nothing saved
    fw::Language language;
    const char* variant;
  };
  // Language and variant are checked apart because they can differ. Japanese is kept as the
  // language but gets the zh-cn variant, while a name that matches no language ends as English
  // with en-us, the same as nothing saved.
  const Case cases[] = {
      {nullptr, fw::Language::English, "en-us"},
      {"ChineseSimplified", fw::Language::ChineseSimplified, "zh-cn"},
      {"ChineseTraditional", fw::Language::ChineseTraditional, "zh-tw"},
      {"Korean", fw::Language::Korean, "ko-kr"},
      {"Japanese", fw::Language::Japanese, "zh-cn"},
      {"NoSuchTongue", fw::Language::English, "en-us"},
  };
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  for (const Case& c : cases) {
    // The rows share one settings store, so a null row has to remove the key. Merely skipping the
    // write would leave the previous row's value in place.
    if (c.saved)
      settings->SetString("Setting.Language", c.saved);
    else
      settings->RemoveSetting("Setting.Language");
    ProcedureLaunch::InitLanguageSettings();
    ProcedureLaunch::InitCurrentVariant();
    EXPECT_EQ(VYQGameEntryBase::Localization()->language(), c.language) << (c.saved ? c.saved : "(none)");
    EXPECT_EQ(VYQGameEntryBase::Resource()->currentVariant(), c.variant) << (c.saved ? c.saved : "(none)");
    // The stored text must survive the launch unchanged: after "NoSuchTongue" the language in use
    // is English, yet the setting still reads "NoSuchTongue". A removed setting reads as an empty
    // string.
    EXPECT_EQ(settings->GetString("Setting.Language"), c.saved ? c.saved : "")
        << "the setting is not written back";
  }
  // In editor resource mode the variant stays and the splash goes straight to the preload.
  VYQGameEntryBase::Base()->set_editorResourceMode(true);
  // "keep" is a value that no language produces. With Korean saved, the table above gives ko-kr,
  // so finding "keep" afterwards shows that the variant step left the value alone.
  VYQGameEntryBase::Resource()->set_currentVariant("keep");
  settings->SetString("Setting.Language", "Korean");
  ProcedureLaunch::InitLanguageSettings();
  ProcedureLaunch::InitCurrentVariant();
  EXPECT_EQ(VYQGameEntryBase::Resource()->currentVariant(), "keep");
  EXPECT_EQ(ProcedureSplash::NextProcedureName(), "ProcedurePreload");
  // The flag goes back to false before the last check: the next procedure's name is worked out
  // from the flag at the time of the call, so the same function now answers differently.
  VYQGameEntryBase::Base()->set_editorResourceMode(false);
  EXPECT_EQ(ProcedureSplash::NextProcedureName(), "ProcedureCheckVersion");
}

TEST_F(LaunchTest, SoundSettingsMuteAndSetEachGroup) {
  struct Case {
    const char* what;
    // The type is picked by the key's name when the row is stored: a key containing "Muted" is
    // saved as a bool (1 becomes true), any other key as a float.
    std::vector<std::pair<std::string, float>> saved;  // setting -> value (muted as 0/1)
    bool musicMuted, soundMuted;
    float musicVolume, soundVolume;
  };
  // 0.7 is the volume expected for a group with nothing saved. The last two rows mute one group
  // and change the volume of the other, so mixing up the groups or the two kinds of setting would
  // fail.
  const Case cases[] = {
      {"nothing saved", {}, false, false, 0.7f, 0.7f},
      {"music muted, sound quieter",
       {{"Setting.MusicMuted", 1}, {"Setting.SoundVolume", 0.3f}},
       true,
       false,
       0.7f,
       0.3f},
      {"sound muted, music louder",
       {{"Setting.SoundMuted", 1}, {"Setting.MusicVolume", 1.0f}},
       false,
       true,
       1.0f,
       0.7f},
  };
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  for (const Case& c : cases) {
    // Clearing is needed because InitSoundSettings itself stores the mute flags. Otherwise the
    // music mute of the second row would still be saved when the third row runs, and that row
    // expects music to be audible.
    settings->RemoveAllSettings();
    for (auto& [key, value] : c.saved) {
      if (key.find("Muted") != std::string::npos)
        settings->SetBool(key, value > 0);
      else
        settings->SetFloat(key, value);
    }
    ProcedureLaunch::InitSoundSettings();
    EXPECT_EQ(sound->GetSoundGroup("Music")->mute(), c.musicMuted) << c.what;
    EXPECT_EQ(sound->GetSoundGroup("Sound")->mute(), c.soundMuted) << c.what;
    EXPECT_FLOAT_EQ(sound->GetSoundGroup("Music")->volume(), c.musicVolume) << c.what;
    EXPECT_FLOAT_EQ(sound->GetSoundGroup("Sound")->volume(), c.soundVolume) << c.what;
    // The mute step writes both flags back.
    EXPECT_TRUE(settings->HasSetting("Setting.MusicMuted")) << c.what;
    // In the first row neither key was saved beforehand, so finding it here can come from nothing
    // but the call.
    EXPECT_TRUE(settings->HasSetting("Setting.SoundMuted")) << c.what;
    EXPECT_EQ(settings->GetBool("Setting.MusicMuted"), c.musicMuted) << c.what;
  }
}

TEST_F(LaunchTest, VersionRecordsAndTheVersionCheckHelpers) {
  // Property names and stored field names are two JSON forms of one record.
  auto byProperty = BuildInfo::FromPropertyJson(
      R"({"GameVersion":"1.2.3","InternalGameVersion":7,"ResourceUrl":"http://127.0.0.1:1/"})");
  // The extra "GameVersion":"no" is a decoy. The field form has to read mGameVersion and ignore
  // the property name, so the version must come out as 1.2.3.
  auto byField =
      BuildInfo::FromFieldJson(R"({"mGameVersion":"1.2.3","mInternalGameVersion":7,"GameVersion":"no"})");
  ASSERT_TRUE(byProperty && byField);
  EXPECT_EQ(byProperty->GameVersion(), "1.2.3");
  EXPECT_EQ(byProperty->InternalGameVersion(), 7);
  EXPECT_EQ(byProperty->ResourceUrl(), "http://127.0.0.1:1/");
  EXPECT_EQ(byField->GameVersion(), "1.2.3");
  EXPECT_EQ(byField->NewVersion(), "") << "a missing member stays empty";
  // Text that does not parse, and valid JSON that is an array rather than an object, both give an
  // empty result that the caller can test, not an exception.
  EXPECT_FALSE(BuildInfo::FromPropertyJson("not json"));
  EXPECT_FALSE(VYQVersionInfo::FromJson("[1,2]"));
  // A number past the int range keeps the default instead of wrapping into a plausible value.
  auto wide = VYQVersionInfo::FromJson(
      R"({"InternalResourceVersion":4294967301,"VersionListLength":-2147483649,"VersionListHashCode":-5})");
  ASSERT_TRUE(wide);
  // 4294967301 is 2^32 + 5, so cutting it to 32 bits would give 5, which looks like a real
  // version. The default 0 is expected instead.
  EXPECT_EQ(wide->InternalResourceVersion, 0);
  // -2147483649 is one below the smallest int and would wrap to 2147483647. The -5 checked next is
  // in range, so a negative number as such is accepted.
  EXPECT_EQ(wide->VersionListLength, 0);
  EXPECT_EQ(wide->VersionListHashCode, -5);
  const auto fields = byField->ToFieldJson();
  EXPECT_EQ(fields.begin().key(), "mGameVersion");
  // Stepping back once from end() reaches the last member. Together with the check on begin() this
  // pins both ends of the written record.
  EXPECT_EQ((--fields.end()).key(), "mResourceUrl");

  struct Names {
    const char* configVersion;
    int resourceVersion;
    const char* configName;
    const char* resourceName;
  };
  // Dots become underscores and the resource version is appended: "1.0.0" with 12 gives "1_0_0"
  // and "1_0_0_12". The two-part "1.0" gives an empty config name, and the resource name is then
  // built on that empty text, leaving "_12".
  for (const Names& n : {Names{"1.0.0", 12, "1_0_0", "1_0_0_12"}, Names{"1.0", 12, "", "_12"}}) {
    VYQCheckVersionBase check;
    // The name is built from two places: VersionName in the config shared through the fixture, and
    // the resource version in the check object. Both must be set before either name is asked for.
    config->VersionName = n.configVersion;
    check.m_VYQVersionInfo.InternalResourceVersion = n.resourceVersion;
    EXPECT_EQ(check.GetConfigVersionName(), n.configName) << n.configVersion;
    EXPECT_EQ(check.GetResourceVersionName(), n.resourceName) << n.configVersion;
  }

  const auto list = nlohmann::json::parse(R"([{"gaid":"a","n":1},7,{"gaid":"b"},{"gaid":"a","n":2}])");
  ASSERT_TRUE(VYQCheckVersionBase::ContainsGaid(list, "a"));
  // "a" appears twice, with n = 1 and n = 2, and the later entry wins. The bare 7 in the list has
  // no members and must be passed over without stopping the search.
  EXPECT_EQ((*VYQCheckVersionBase::ContainsGaid(list, "a"))["n"], 2);
  EXPECT_FALSE(VYQCheckVersionBase::ContainsGaid(list, "c"));
  // A value that is not an array counts as a list without matches.
  EXPECT_FALSE(VYQCheckVersionBase::ContainsGaid(nlohmann::json::object(), "a"));

  // The capture has to exist before ParseConfig runs, because the warnings checked below are
  // logged during that call.
  LogCapture log;
  VYQCheckVersionBase check;
  check.ParseConfig(nlohmann::ordered_json::parse(R"({"flag":true,"count":3,"name":"x","ratio":0.5})"));
  auto& remote = config->RemoteConfigDic();
  ASSERT_NE(remote.Find("flag"), nullptr);
  EXPECT_EQ(remote.Find("flag")->Type(), VYQGroup::DataType::Bool);
  EXPECT_EQ(remote.Find("count")->Type(), VYQGroup::DataType::Int);
  EXPECT_EQ(remote.Find("name")->Type(), VYQGroup::DataType::String);
  // 0.5 is neither a bool, an integer nor a string. Its key is still entered, as a String with
  // empty text, and a warning is logged, so finding a key does not mean that its value was usable.
  EXPECT_EQ(remote.Find("ratio")->Type(), VYQGroup::DataType::String);
  EXPECT_EQ(remote.Find("ratio")->StrValue(), "");
  EXPECT_TRUE(log.Contains("Config key 'ratio' has a non-boolean value and will be ignored."));
  check.ParseConfig(nlohmann::ordered_json::array());
  EXPECT_TRUE(log.Contains("The 'config' value is not an object."));
}

TEST_F(LaunchTest, BuiltinTextsThatAreMissingOrBrokenLeaveTheRecordsEmpty) {
  auto* go = eng::GameObject::Create("Builtin");
  auto* builtin = go->AddComponent<VYQBuiltinDataComponent>();
  LogCapture log;
  builtin->m_BuildInfoTextAsset = "Assets/GameMain/VYQResources/Configs/NoSuchFile.json";
  builtin->InitBuildInfo();
  EXPECT_FALSE(builtin->BuildInfo);
  // No version record appears either when the build text cannot be loaded.
  EXPECT_FALSE(builtin->VersionInfo);
  EXPECT_TRUE(log.Contains("Build info can not be found or empty."));

  // The same component is initialised a second time, now with a good build text and a version text
  // that does not parse. The build record is filled even so: a broken version text does not undo
  // it.
  builtin->m_BuildInfoTextAsset = "Assets/GameMain/VYQResources/Configs/BuildInfo.json";
  builtin->m_VersionInfoTextAsset = "Assets/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt";  // not JSON
  builtin->InitBuildInfo();
  EXPECT_TRUE(builtin->BuildInfo);
  EXPECT_FALSE(builtin->VersionInfo);
  EXPECT_TRUE(log.Contains("Parse build info failure."));
}

TEST_F(LaunchTest, ShippedRowsHaveTheirPicturesAndClipInTheGame) {
  ASSERT_TRUE(Load("ImageInfo").ok);
  auto* table = VYQLogic::VYQDataTables::Table<VYQImageInfo>();
  ASSERT_NE(table, nullptr);
  std::set<int> local;
  size_t bytes = 0;
  for (const VYQImageInfo& row : *table) {
    // A row counts as shipped when IsLocal is exactly 1. The others may lack files in the install,
    // so they are skipped before any path is built.
    if (row.IsLocal != 1) continue;
    local.insert(row.Id());
    for (bool small : {true, false}) {
      const std::string path = "Assets/" + MediaAddress::ShippedPicture(row.RootType(), small, row.ImageName);
      auto text = eng::Assets::Load<eng::TextAsset>(path);
      // This has to be an ASSERT, since the next line reads through the pointer. The path is
      // printed because the loop covers many files.
      ASSERT_TRUE(text) << path;
      // The picture is loaded as a plain text asset to get at its raw bytes, for the size total as
      // well, and decoding them shows that the file really is a picture.
      EXPECT_TRUE(eng::Texture::Decode(text->bytes)) << path;
      bytes += text->bytes.size();
    }
    const std::string clip = "Assets/" + MediaAddress::ShippedClip(row.RootType(), row.ImageName);
    auto text = eng::Assets::Load<eng::TextAsset>(clip);
    ASSERT_TRUE(text) << clip;
    // An MP4 file opens with a four-byte box length followed by the box type "ftyp", hence the
    // four characters from offset 4.
    EXPECT_EQ(text->bytes.substr(4, 4), "ftyp") << clip;
    // The total covers two pictures and a clip per row and is held to an average, not a limit per
    // file: three rows may use just under 450,000 bytes together. With no shipped rows the
    // comparison is 0 < 0, which fails too.
    bytes += text->bytes.size();
  }
  // They live in the repository and the install: drawn in gen-media's small shipped sizes.
  EXPECT_LT(bytes, local.size() * 150'000) << bytes << " bytes for " << local.size() << " rows";
  // The first session needs no server: levels 1 to 3, and level 1's picture as the home background.
  for (int id : {1, 2, 3}) EXPECT_TRUE(local.count(id)) << id;
}

// ---- the loading layer ----

struct LoadingLayerTest : TablesFixture {
  VYQLoadingLayer* layer = nullptr;
  eng::GameObject* bar = nullptr;
  eng::Text* text = nullptr;
  int propertiesRequests = 0;

  void SetUp() override {
    TablesFixture::SetUp();
    // A fixed step of 0.1 s for the bar makes ten frames one second, and the frame counts in the
    // bar test are worked out from that.
    VYQLoadingLayer::FrameDelta = [] { return 0.1f; };
    VYQLoadingLayer::RequestProperties = [this] { ++propertiesRequests; };
    auto* go = eng::GameObject::Create("VYQLoadingLayer");
    // Nothing passes these objects to the layer, so it has to find them below its own object. The
    // names and nesting matter, and the tree is built before the component is added.
    bar = eng::GameObject::Create("LoadSlider", go->transform());
    eng::GameObject::Create("Slider", bar->transform())->AddComponent<eng::Image>();
    text = eng::GameObject::Create("ProgressTxt", bar->transform())->AddComponent<eng::Text>();
    layer = go->AddComponent<VYQLoadingLayer>();
    // One frame lets the layer start up before a test fires its first event.
    Frames(1);
  }
  // Both hooks are static, and RequestProperties captures this fixture. Left in place, it would be
  // called on a destroyed object by a layer in a later test.
  void TearDown() override {
    VYQLoadingLayer::FrameDelta = nullptr;
    VYQLoadingLayer::RequestProperties = nullptr;
    TablesFixture::TearDown();
  }
  // FireNow delivers the event during the call, so a test can check the layer's text right after
  // Fire without running a frame.
  void Fire(int type, fw::UserData data = {}) {
    VYQGameEntryBase::Event()->FireNow(this,
                                       UpdateResourceEventArgs::Create(UpdateResourceEventType(type), data));
  }
};

TEST_F(LoadingLayerTest, StepTextsAndTheTimedBar) {
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_FALSE(text->gameObject()->activeSelf());
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetInt("CodeVersion"), config->CodeVersion);
  // The order of the rows matters, because they share one text object: types 5 to 7 are expected
  // to show "Loading ..." since type 3 put it there.
  const std::pair<int, const char*> texts[] = {
      {0, "Load Config"}, {1, "Load Assets List"}, {2, "Check Assets List"}, {3, "Loading ..."},
      {5, "Loading ..."}, {6, "Loading ..."},      {7, "Loading ..."}};
  for (auto& [type, expected] : texts) {
    Fire(type);
    EXPECT_EQ(text->text(), expected) << "type " << type;
  }
  EXPECT_FALSE(bar->activeSelf()) << "5 to 7 change nothing";

  Fire(4);
  EXPECT_EQ(text->text(), "Loading Resource ...");
  EXPECT_TRUE(bar->activeSelf());
  // 0.5 after about a second, 0.8 after about 3.1 s, 0.9 after about 5.1 s, then it waits.
  Frames(10);
  // Ten frames make 1.0 s. The climb to 0.5 moves about 0.05 a frame, so the tolerance allows for
  // being one frame off.
  EXPECT_NEAR(layer->fill(), 0.5f, 0.051f);
  Frames(21);
  // 31 frames make 3.1 s. The bar gains 0.3 over 21 frames here, about 0.014 each, and the
  // tolerance again covers one frame.
  EXPECT_NEAR(layer->fill(), 0.8f, 0.016f);
  Frames(20);
  // 51 frames make 5.1 s, and this last stretch gains 0.1 over 20 frames, 0.005 each.
  EXPECT_NEAR(layer->fill(), 0.9f, 0.006f);
  Frames(30);
  EXPECT_LT(layer->fill(), 0.906f);
  // loading() is already false while the bar waits near 0.9, before an end event has come, so it
  // cannot be used to tell whether loading has finished.
  EXPECT_FALSE(layer->loading());

  // An end whose user data is not an action ends the bar and runs nothing; an action runs once.
  Fire(8, fw::UserData(42));
  Frames(3);
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_FALSE(text->gameObject()->activeSelf());
  int finished = 0;
  Fire(4);
  Fire(8, fw::UserData(std::function<void()>([&] { ++finished; })));
  // Fifteen frames leave room for the end to play out and for a wrongly repeated call to show up
  // in the count.
  Frames(15);
  EXPECT_EQ(finished, 1);
}

TEST_F(LoadingLayerTest, LoadingDoneHidesTheLayerHalfASecondLater) {
  Fire(9);
  // The hide delay does not run on FrameDelta: at 0.1 s a frame, twenty frames would be two
  // seconds and the layer would be gone. At 1/60 s a frame they are about 0.33 s, short of the
  // half second.
  Frames(20);
  EXPECT_TRUE(layer->gameObject()->activeSelf());
  Fire(9);  // a second one before the first hide: a second hide and a second command
  Frames(20);
  EXPECT_FALSE(layer->gameObject()->activeSelf());
  // At 1/60 s a frame the second event came at 0.33 s, so its hide is due at about 0.83 s. These
  // frames carry the run to 1.0 s, by which time both requests have been made.
  Frames(20);
  EXPECT_EQ(propertiesRequests, 2);
  Fire(0);
  EXPECT_NE(text->text(), "Load Config") << "a hidden layer listens no more";
  // Once hidden, the layer must not schedule another hide. Forty frames are longer than the delay,
  // and the count stays at 2.
  Fire(9);
  Frames(40);
  EXPECT_EQ(propertiesRequests, 2);
}

// ---- the whole start from the entry object, headless ----

struct EntryRunTest : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::vector<std::string> handedOver;
  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    VYQDictionaryData::ResetForTests();
    PlatformComponentBase::ResetForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    // Stored preferences are not loaded, so the English and en-us expected below do not depend on
    // an earlier run.
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    VYQGameEntryBase::SetIsDestroy(false);
    ProcedureSplash::HandOver = [this](const std::string& next) { handedOver.push_back(next); };
  }
  // HandOver captures this fixture and is cleared first. The engine is destroyed next, and the
  // static config and loader pointers are set to null after it, so that none is left pointing at
  // an object of the old scene.
  void TearDown() override {
    ProcedureSplash::HandOver = nullptr;
    engine.reset();
    VYQGameEntryBase::Init();
    VYQGameEntryBase::SetVYQConfig(nullptr);
    VYQGameEntryBase::SetResourceLoader(nullptr);
    VYQGameEntryBase::SetIsDestroy(false);
    VYQDictionaryData::ResetForTests();
    // Starting the game turns multi-touch off for the whole process, so it is switched on again
    // for the tests that follow.
    eng::Input::set_multiTouchEnabled(true);
  }
};

TEST_F(EntryRunTest, TheGameStartsFromItsEntryObjectThroughLaunchAndSplash) {
  // Set to true beforehand, so that the false found after the start must have come from the start
  // itself.
  eng::Input::set_multiTouchEnabled(true);
  LogCapture log;
  StartScene scene = BuildStartScene({"http://127.0.0.1:9/", false});
  ASSERT_NE(scene.entry, nullptr);
  engine->RunFrames(4);
  EXPECT_FALSE(log.Contains("content address is empty")) << "the media loader found the content server";
  EXPECT_FALSE(log.Contains("is not bound")) << "everything started after the entry object";

  // Bound by the entry object.
  EXPECT_NE(VYQGameEntryBase::Event(), nullptr);
  EXPECT_EQ(GameEntry::GameConfig(), VYQGameEntryBase::VYQConfig());
  EXPECT_EQ(GameEntry::GamePlatform(), VYQGameEntryBase::Platform());
  EXPECT_NE(GameEntry::HotFix(), nullptr);
  EXPECT_NE(GameEntry::Analytics(), nullptr);
  EXPECT_NE(VYQGameEntryBase::UICamera(), nullptr);
  EXPECT_NE(VYQGameEntryBase::CanvasScaler(), nullptr);
  EXPECT_NE(dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader()), nullptr);
  EXPECT_EQ(VYQGameEntryBase::Base()->frameRate(), 60);
  EXPECT_FALSE(eng::Input::multiTouchEnabled());

  // Launch read the built-in texts and the settings; the splash handed over once.
  ASSERT_NE(GameEntry::BuiltinData(), nullptr);
  ASSERT_TRUE(GameEntry::BuiltinData()->BuildInfo);
  EXPECT_EQ(GameEntry::BuiltinData()->BuildInfo->GameVersion(), "1.0.0");
  ASSERT_TRUE(GameEntry::BuiltinData()->VersionInfo);
  EXPECT_EQ(VYQGameEntryBase::Localization()->language(), fw::Language::English);
  EXPECT_EQ(VYQGameEntryBase::Resource()->currentVariant(), "en-us");
  EXPECT_EQ(VYQGameEntryBase::Localization()->GetString("LOAD102"), "Back") << "the default dictionary";
  EXPECT_FALSE(VYQGameEntryBase::Platform()->InitSdk(0)) << "the launch asked for SDK type 0 already";
  // The splash goes on to the version check when the scene has it, else hands over once.
  fw::ProcedureOwner* machine = VYQGameEntryBase::Procedure()->fsm();
  // Both scene set-ups are accepted. With a version check procedure the state machine moves there
  // by itself and the hook stays unused; without one the splash passes the name to HandOver and
  // remains the current procedure.
  if (ProcedureSplash::FindProcedure(*machine, "ProcedureCheckVersion")) {
    EXPECT_TRUE(handedOver.empty());
    EXPECT_EQ(ProcedureSplash::FindProcedure(*machine, "ProcedureCheckVersion"), machine->currentState());
  } else {
    EXPECT_EQ(handedOver, (std::vector<std::string>{"ProcedureCheckVersion"}));
    EXPECT_NE(dynamic_cast<ProcedureSplash*>(VYQGameEntryBase::Procedure()->currentProcedure()), nullptr);
    // The splash is still current, so further frames would expose a hand-over that is repeated on
    // each update.
    engine->RunFrames(3);
    EXPECT_EQ(handedOver.size(), 1u);
  }

  // The scene change procedure, entered with a scene id that has no row, warns and stays current.
  fw::ProcedureOwner* fsm = VYQGameEntryBase::Procedure()->fsm();
  // The id is stored before the state change, because the procedure needs it as it is entered.
  fsm->SetData("NextSceneId", 7);
  ASSERT_TRUE(fsm->ChangeState<ProcedureChangeScene>());
  engine->RunFrames(2);
  EXPECT_TRUE(log.Contains("Can not load scene '7' from data table."));
  EXPECT_NE(dynamic_cast<ProcedureChangeScene*>(VYQGameEntryBase::Procedure()->currentProcedure()), nullptr);

  // Quitting stores the time with its milliseconds.
  static_cast<eng::Component*>(scene.entry)->OnApplicationQuit();
  const std::string quit = VYQDictionaryData::Instance()->GetValue("OffLineData", "");
  // The sample text serves just for its length, 23: ten characters of date, a space, eight of
  // time, a space and three of milliseconds. The spaces therefore sit at indexes 10 and 19.
  ASSERT_EQ(quit.size(), std::string("2024-05-01 13:45:07 123").size()) << quit;
  EXPECT_EQ(quit[10], ' ');
  EXPECT_EQ(quit[19], ' ');
}

}  // namespace
}  // namespace gametest
