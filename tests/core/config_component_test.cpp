// The configuration component on a real framework: built-in settings under scene values, typed
// custom reads (missing keys included), load type, net-log switch, remote values, the dictionary
// load with its "Language" event, and every asset path format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_constant.h"
#include "core/entry/vyq_notification.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"

namespace {

// The tests write values into the configuration component's dictionaries and fields, then read
// them back through its typed getters, the event component or the captured log. ConfigFixture
// builds a new engine, framework, component and platform for every test, so a test may change
// settings freely. Loads only finish while frames run, so the dictionary tests subscribe OnUI
// first, start the load, and then poll uiEvents with FramesUntil. OnUI may cast straight to
// VYQEventArgs because it is added only to the UI notification channel.
struct ConfigTest : coretest::ConfigFixture {
  std::vector<std::string> uiEvents;
  void OnUI(const void*, const fw::GameEventArgs& e) {
    uiEvents.push_back(static_cast<const VYQEventArgs&>(e).EventType);
  }
};

// The type tag and the value travel separately and must agree. std::any keeps the exact type it is
// given, so text is passed as std::string; a bare literal would be stored as a const char*.
VYQGroup Group(VYQGroup::DataType type, const char* name, const std::any& v) { return VYQGroup(type, name, v); }

}  // namespace

TEST_F(ConfigTest, BuiltinSettingsFillWhatTheSceneLeavesUnset) {
  // No frame has run yet, so the built-in values are readable as soon as SetUp has added the
  // component.
  EXPECT_EQ(config->CustomStr("CustomNameSpace"), "VYQLogic");
  EXPECT_TRUE(config->IsDebug());
  EXPECT_EQ(config->OpenIdUniqueIdentifier(), "424242") << "the debug open id comes from the settings file";

  config->CustomDic().Set("CustomNameSpace", Group(VYQGroup::DataType::String, "CustomNameSpace", std::string("Scene")));
  // Differs from the 424242 of the settings file, so an overwrite by the built-in value would
  // show.
  config->DebugOpenId = "1";
  // Applies the built-in settings again, now with scene values present. Without this call the two
  // checks below would only read back what was just set.
  config->OnFrameworkInit();
  EXPECT_EQ(config->CustomStr("CustomNameSpace"), "Scene") << "a value set in the scene wins";
  EXPECT_EQ(config->DebugOpenId, "1");
}

TEST_F(ConfigTest, TypedCustomReadsAndMissingKeys) {
  config->CustomDic().Set("V", Group(VYQGroup::DataType::Vector3, "V", eng::Vector3(1, 2, 3)));
  config->CustomDic().Set("N", Group(VYQGroup::DataType::Int, "N", 7));
  config->CustomDic().Set("F", Group(VYQGroup::DataType::Float, "F", 0.5f));
  // Goes into the ad dictionary, which has its own AdConfig getters, not into the custom one.
  config->AdConfigDic().Set("Top", Group(VYQGroup::DataType::Bool, "Top", true));
  EXPECT_EQ(config->CustomVec3("V"), eng::Vector3(1, 2, 3));
  EXPECT_EQ(config->CustomInt("N"), 7);
  EXPECT_FLOAT_EQ(config->CustomFloat("F"), 0.5f);
  EXPECT_TRUE(config->AdConfigBool("Top"));

  // Starts after the successful reads, so the counts below cover missing keys only.
  coretest::LogCapture log;
  EXPECT_FALSE(config->CustomBool("none"));
  EXPECT_EQ(config->CustomStr("none"), "");
  EXPECT_EQ(config->CustomObject("none"), nullptr);
  EXPECT_EQ(log.entries.size(), 0u) << "the null-safe reads say nothing";
  EXPECT_EQ(config->CustomVec3("none"), eng::Vector3());
  EXPECT_EQ(config->CustomInt("none"), 0);
  EXPECT_EQ(config->CustomFloat("none"), 0);
  EXPECT_EQ(config->CustomSprite("none"), nullptr);
  EXPECT_EQ(config->CustomFont("none"), nullptr);
  EXPECT_EQ(config->AdConfigInt("none"), 0);
  // The six are CustomVec3, CustomInt, CustomFloat, CustomSprite, CustomFont and AdConfigInt. The
  // bool, string and object reads came earlier and had left the log empty.
  EXPECT_EQ(log.Count(eng::LogType::Warning), 6) << "each read of a required key that is missing is logged";
  EXPECT_TRUE(log.Contains("'none'"));
}

TEST_F(ConfigTest, SecretsNeverReachTheLog) {
  // Must exist before the calls below. SetUp has already initialised the component unobserved, so
  // initialisation is run again under the capture, followed by a table load.
  coretest::LogCapture log;
  config->OnFrameworkInit();
  VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), "ShopInfo",
                                              VYQAssetUtility::GetDataTableAsset("ShopInfo", VYQLoadType::Text), {});
  Frames(3);
  // Shows that the salt really was loaded; otherwise the search for it below would pass without
  // proving anything.
  EXPECT_EQ(config->CustomStr("CustomResourceEncSalt"), "fixture-salt");
  for (const auto& e : log.entries) {
    EXPECT_EQ(e.text.find("fixture-salt"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("fixture-password"), std::string::npos) << e.text;
  }
}

TEST_F(ConfigTest, LoadTypeResourcesAndSwitches) {
  // Only OnlyTextInEditor changes on the way through GetLoadType, where it becomes Bytes; the
  // other three come back as set.
  struct Case {
    VYQLoadType set, get;
  } cases[] = {{VYQLoadType::Text, VYQLoadType::Text},
               {VYQLoadType::Bytes, VYQLoadType::Bytes},
               {VYQLoadType::OnlyTextInEditor, VYQLoadType::Bytes},
               {VYQLoadType::Json, VYQLoadType::Json}};
  for (const Case& c : cases) {
    config->LoadType = c.set;
    EXPECT_EQ(config->GetLoadType(), c.get);
  }

  // Has to precede the first successful read in this test: Resources() keeps the first non-empty
  // value, so after such a read the removal would no longer show.
  config->CustomDic().Remove("CustomVYQResources");
  EXPECT_EQ(config->Resources(), "");
  config->CustomDic().Set("CustomVYQResources", Group(VYQGroup::DataType::String, "CustomVYQResources", std::string("R")));
  EXPECT_EQ(config->Resources(), "R") << "read again until it is set";
  config->CustomDic().Set("CustomVYQResources", Group(VYQGroup::DataType::String, "CustomVYQResources", std::string("S")));
  EXPECT_EQ(config->Resources(), "R") << "then kept";

  // The fixture's platform is a debug build (its "isDebug" is on), so net logs show even though
  // "ShowNetLog" is off.
  EXPECT_FALSE(config->CustomBool("ShowNetLog"));
  EXPECT_TRUE(VYQConfigComponent::IsShowNetLog());
  // IsShowNetLog is static and finds the platform through VYQGameEntryBase, so clearing that
  // accessor is enough. With the platform gone and "ShowNetLog" off, nothing turns net logs on.
  // The next SetUp binds a new platform.
  VYQGameEntryBase::SetPlatform(nullptr);
  EXPECT_FALSE(VYQConfigComponent::IsShowNetLog());
}

TEST_F(ConfigTest, RemoteValuesTestDevicesAndIds) {
  coretest::LogCapture log;
  config->AddRemoteConfigDic("ab", Group(VYQGroup::DataType::Int, "ab", 1));
  config->AddRemoteConfigDic("ab", Group(VYQGroup::DataType::Int, "ab", 2));
  EXPECT_EQ(config->RemoteConfigDic().Find("ab")->Int(), 1) << "a repeated key keeps the first value";
  // Counted before the test-device calls, so only the repeated remote key can account for the
  // error.
  EXPECT_EQ(log.Count(eng::LogType::Error), 1);
  config->AdTestDeviceIdsc("dev", "1");
  config->AdTestDeviceIdsc("dev", "2");
  EXPECT_EQ(config->TestDeviceIds().Get("dev"), "1");

  std::string device = config->DeviceUniqueIdentifier();
  EXPECT_FALSE(device.empty());
  // The same call is made twice on purpose. DebugDeviceUniqueID starts empty, so the first call
  // stores the platform's id and drops "given"; the second finds a value there and replaces it.
  config->SetDeviceUniqueIdentifier("given");
  EXPECT_EQ(config->DebugDeviceUniqueID, device) << "while empty, the platform's id is kept";
  config->SetDeviceUniqueIdentifier("given");
  EXPECT_EQ(config->DebugDeviceUniqueID, "given");
  // One call is enough here; the settings file has already given the open id a value.
  config->SetOpenIdUniqueIdentifier("77");
  EXPECT_EQ(config->OpenIdUniqueIdentifier(), "77");
}

TEST_F(ConfigTest, DictionaryLoadPushesLanguageOnTheUIChannel) {
  VYQNotification::AddNotification(VYQConstant::Notification::UI, fw::EventHandler::Of<&ConfigTest::OnUI>(this));
  auto* localization = VYQGameEntryBase::Localization();
  // Set before the load because the language is part of the dictionary's path.
  localization->set_language(fw::Language::English);
  localization->AddRawString("Stale", "x");
  config->LoadDictionary("Default");
  // Checked before any frame runs, so the clearing happens inside LoadDictionary itself and not
  // when the answer arrives.
  EXPECT_FALSE(localization->HasRawString("Stale")) << "raw strings go first";
  auto* events = VYQGameEntryBase::Event();
  EXPECT_EQ(events->Count(fw::LoadDictionarySuccessEventArgs::EventId), 1);

  // An answer meant for someone else is ignored and leaves the handlers in place.
  int other = 0;
  // The user data is the address of a local, which cannot match the component's own load. If the
  // handler took this answer, it would unsubscribe and push "Language" too early, and the next two
  // checks would fail.
  events->FireNow(this, fw::LoadDictionarySuccessEventArgs::Create("x", 0, &other));
  EXPECT_EQ(events->Count(fw::LoadDictionarySuccessEventArgs::EventId), 1);
  EXPECT_TRUE(uiEvents.empty());

  ASSERT_TRUE(FramesUntil([&] { return !uiEvents.empty(); }));
  EXPECT_EQ(uiEvents, std::vector<std::string>{"Language"});
  EXPECT_EQ(localization->GetString("Play"), "Play");
  EXPECT_EQ(events->Count(fw::LoadDictionarySuccessEventArgs::EventId), 0) << "handlers removed";
  EXPECT_EQ(events->Count(fw::LoadDictionaryFailureEventArgs::EventId), 0);

  // The language decides the path: the same name reads the Chinese dictionary.
  uiEvents.clear();
  // Unlike set_language on the component, this starts the reload by itself: no LoadDictionary call
  // follows, yet the event arrives.
  VYQGameEntryBase::SetLanguage(fw::Language::ChineseSimplified);
  // Relies on the clear above. With the earlier "Language" still in the list the condition would
  // hold before a single frame ran.
  ASSERT_TRUE(FramesUntil([&] { return !uiEvents.empty(); }));
  EXPECT_EQ(localization->GetString("Play"), "开始");
}

TEST_F(ConfigTest, FailedDictionaryLoadOnlyLogs) {
  VYQNotification::AddNotification(VYQConstant::Notification::UI, fw::EventHandler::Of<&ConfigTest::OnUI>(this));
  VYQGameEntryBase::Localization()->set_language(fw::Language::Korean);
  coretest::LogCapture log;
  config->LoadDictionary("Default");
  const std::string asset = "Assets/GameMain/VYQResources/Localization/Korean/Dictionaries/Default.json";
  // Stops at the opening quote of the error text, so the test fixes the message's form but not the
  // reader's wording. The asset path fills both places.
  const std::string line = "Can not load dictionary '" + asset + "' from '" + asset + "' with error message '";
  EXPECT_TRUE(FramesUntil([&] { return log.Contains(line); }));
  // Extra frames give a wrongly pushed "Language" event time to show up before the list is
  // checked.
  Frames(3);
  EXPECT_TRUE(uiEvents.empty());
  EXPECT_EQ(VYQGameEntryBase::Event()->Count(fw::LoadDictionaryFailureEventArgs::EventId), 0);
}

TEST_F(ConfigTest, AssetPathFormats) {
  using namespace VYQAssetUtility;
  const std::string R = "Assets/GameMain/VYQResources/";
  // The atlas folder is the text before the first underscore: "Home_Main" gives Home. "Common" has
  // no underscore and "_Icons" has nothing before it, so both use the whole name. An empty module
  // name sends forms to UI/ whatever the root argument. In GetCombinePath backslashes become
  // slashes and a part that starts with a slash discards what came before it, hence "/abs/x".
  struct Case {
    std::string got, want;
  } cases[] = {
      {GetConfigAsset("Game", VYQLoadType::Text), "Assets/GameMain/Configs/Game.txt"},
      {GetConfigAsset("Game", VYQLoadType::Json), "Assets/GameMain/Configs/Game.bytes"},
      {GetDataTableAsset("ShopInfo", VYQLoadType::Text), R + "DataTables/Txt/ShopInfo.txt"},
      {GetDataTableAsset("ShopInfo", VYQLoadType::OnlyTextInEditor), R + "DataTables/Bytes/ShopInfo.bytes"},
      {GetDictionaryAsset("Default", VYQLoadType::Json), R + "Localization/English/Dictionaries/Default.json"},
      {GetDictionaryAsset("Default", VYQLoadType::Text), R + "Localization/English/Dictionaries/Default.xml"},
      {GetDictionaryAsset("Default", VYQLoadType::OnlyTextInEditor), R + "Localization/English/Dictionaries/Default.bytes"},
      {GetFontAsset("Main"), R + "Fonts/Main.ttf"},
      {GetSceneAsset("Main"), R + "Scenes/Main.prefab"},
      {GetSoundAsset("click", "ogg"), R + "Sounds/click.ogg"},
      {GetEntityAsset("Modules/Game/X", true), R + "Modules/Game/X.prefab"},
      {GetEntityAsset("Modules/Game/X", false), R + "Entity/Modules/Game/X.prefab"},
      {GetUIFormAsset("HomeForm", "", "Modules"), R + "UI/HomeForm.prefab"},
      {GetUIFormAsset("HomeForm", "Home", "Modules"), R + "Modules/Home/Prefabs/HomeForm.prefab"},
      {GetUISpriteAsset("icon", "", "UI"), R + "UI/icon.png"},
      {GetUISpriteAsset("icon", "Shop", "Modules"), R + "Modules/Shop/Sprites/icon.png"},
      {GetUIAsset("bg", "UI"), R + "UI/bg.png"},
      {GetUIFullPathAsset("bg.jpg", "UI"), R + "UI/bg.jpg"},
      {GetModuleFullPathAsset("a/b.json", "Modules"), R + "Modules/a/b.json"},
      {GetMaterialAsset("Grey", true), R + "Grey.mat"},
      {GetMaterialAsset("Grey", false), R + "Material/Grey.mat"},
      {GetUIMaterialAsset("Flow", "UI"), R + "UI/Material/Flow.mat"},
      {GetTextureAsset("t", "Modules"), R + "Modules/t.png"},
      {GetPrefabAsset("Coin", "Modules"), R + "Modules/Prefabs/Coin.prefab"},
      {GetEffectPrefabAsset("Boom"), R + "Effects/Prefabs/Boom.prefab"},
      {GetAtlasAsset("Home_Main", "Modules"), R + "Modules/Home/Atlas/Home_Main.spriteatlas"},
      {GetAtlasAsset("Common", "Modules"), R + "Modules/Common/Atlas/Common.spriteatlas"},
      {GetAtlasAsset("_Icons", "Modules"), R + "Modules/_Icons/Atlas/_Icons.spriteatlas"},
      {GetModelAsset("Block", "Modules"), R + "Modules/Block.FBX"},
      {GetAnimationAsset("Spin", "Modules"), R + "Modules/Spin.anim"},
      {GetAssetFile("ColorConfigs_urp"), R + "ColorConfigs_urp.asset"},
      {GetCombinePath({"a", "b\\c", "d.txt"}), "a/b/c/d.txt"},
      {GetCombinePath({"a/", "/abs", "x"}), "/abs/x"},
  };
  // The dictionary rows expect English although this test sets no language, so they also depend on
  // the localization component's default.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}
