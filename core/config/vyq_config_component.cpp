#include "core/config/vyq_config_component.h"

#include "core/config/vyq_asset_utility.h"
#include "core/data/builtin_settings.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"

namespace {

const VYQGroup* Lookup(const VYQGroupDictionary& dic, const std::string& key) { return dic.Find(key); }

// A typed read of a key the caller expects to be set: a missing one is a data fault, not a crash.
const VYQGroup* Required(const VYQGroupDictionary& dic, const std::string& key, const char* which) {
  const VYQGroup* g = dic.Find(key);
  if (!g) VYQDebug::LogW0("VYQConfigComponent: {0} value '{1}' is not set; the default is used", which, key);
  return g;
}

}  // namespace

VYQConfigComponent::VYQConfigComponent() = default;
VYQConfigComponent::~VYQConfigComponent() = default;

void VYQConfigComponent::OnFrameworkInit() {
  // Values of the scene win; the built-in file fills the rest.
  for (VYQGroup& g : BuiltinSettings::Load()) {
    if (g.Name() == "DebugOpenId") {
      if (DebugOpenId.empty()) DebugOpenId = g.Type() == VYQGroup::DataType::Int ? std::to_string(g.Int()) : g.StrValue();
      continue;
    }
    std::string name = g.Name();
    mCustomDic.TryAdd(name, std::move(g));
  }
}

// ---- custom values -----------------------------------------------------------------------------

bool VYQConfigComponent::CustomBool(const std::string& key) const {
  const VYQGroup* g = Lookup(mCustomDic, key);
  return g && g->Bool();
}
std::string VYQConfigComponent::CustomStr(const std::string& key) const {
  const VYQGroup* g = Lookup(mCustomDic, key);
  return g ? g->StrValue() : std::string();
}
eng::GameObject* VYQConfigComponent::CustomObject(const std::string& key) const {
  const VYQGroup* g = Lookup(mCustomDic, key);
  return g ? g->GamObject() : nullptr;
}
eng::Vector3 VYQConfigComponent::CustomVec3(const std::string& key) const {
  const VYQGroup* g = Required(mCustomDic, key, "custom");
  return g ? g->Vector3() : eng::Vector3();
}
std::shared_ptr<eng::Sprite> VYQConfigComponent::CustomSprite(const std::string& key) const {
  const VYQGroup* g = Required(mCustomDic, key, "custom");
  return g ? g->Sprite() : nullptr;
}
std::shared_ptr<eng::Font> VYQConfigComponent::CustomFont(const std::string& key) const {
  const VYQGroup* g = Required(mCustomDic, key, "custom");
  return g ? g->Font() : nullptr;
}
int VYQConfigComponent::CustomInt(const std::string& key) const {
  const VYQGroup* g = Required(mCustomDic, key, "custom");
  return g ? g->Int() : 0;
}
float VYQConfigComponent::CustomFloat(const std::string& key) const {
  const VYQGroup* g = Required(mCustomDic, key, "custom");
  return g ? g->Float() : 0.0f;
}

// ---- advertisement values ------------------------------------------------------------------------

bool VYQConfigComponent::AdConfigBool(const std::string& key) const {
  const VYQGroup* g = Lookup(mAdConfigDic, key);
  return g && g->Bool();
}
std::string VYQConfigComponent::AdConfigStr(const std::string& key) const {
  const VYQGroup* g = Lookup(mAdConfigDic, key);
  return g ? g->StrValue() : std::string();
}
eng::GameObject* VYQConfigComponent::AdConfigObject(const std::string& key) const {
  const VYQGroup* g = Lookup(mAdConfigDic, key);
  return g ? g->GamObject() : nullptr;
}
eng::Vector3 VYQConfigComponent::AdConfigVec3(const std::string& key) const {
  const VYQGroup* g = Required(mAdConfigDic, key, "advertisement");
  return g ? g->Vector3() : eng::Vector3();
}
std::shared_ptr<eng::Sprite> VYQConfigComponent::AdConfigSprite(const std::string& key) const {
  const VYQGroup* g = Required(mAdConfigDic, key, "advertisement");
  return g ? g->Sprite() : nullptr;
}
std::shared_ptr<eng::Font> VYQConfigComponent::AdConfigFont(const std::string& key) const {
  const VYQGroup* g = Required(mAdConfigDic, key, "advertisement");
  return g ? g->Font() : nullptr;
}
int VYQConfigComponent::AdConfigInt(const std::string& key) const {
  const VYQGroup* g = Required(mAdConfigDic, key, "advertisement");
  return g ? g->Int() : 0;
}
float VYQConfigComponent::AdConfigFloat(const std::string& key) const {
  const VYQGroup* g = Required(mAdConfigDic, key, "advertisement");
  return g ? g->Float() : 0.0f;
}

// ---- other operations ----------------------------------------------------------------------------

const std::string& VYQConfigComponent::Resources() {
  if (_Resources.empty()) _Resources = CustomStr("CustomVYQResources");
  return _Resources;
}

VYQLoadType VYQConfigComponent::GetLoadType() const {
  return LoadType == VYQLoadType::OnlyTextInEditor ? VYQLoadType::Bytes : LoadType;
}

std::string VYQConfigComponent::DeviceUniqueIdentifier() const {
  PlatformComponentBase* platform = VYQGameEntryBase::Platform();
  return platform ? platform->UniqueIdentifier() : std::string();
}

void VYQConfigComponent::SetDeviceUniqueIdentifier(const std::string& value) {
  if (DebugDeviceUniqueID.empty()) DebugDeviceUniqueID = DeviceUniqueIdentifier();
  else DebugDeviceUniqueID = value;
}

bool VYQConfigComponent::IsShowNetLog() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  PlatformComponentBase* platform = VYQGameEntryBase::Platform();
  if (!config || !platform) return false;
  if (platform->IsDebug()) return true;
  return config->CustomBool("ShowNetLog");
}

void VYQConfigComponent::AdTestDeviceIdsc(const std::string& key, const std::string& value) {
  if (!mTestDeviceIds.TryAdd(key, value))
    VYQDebug::LogW0("VYQConfigComponent: test device '{0}' is already listed", key);
}

void VYQConfigComponent::AddRemoteConfigDic(const std::string& key, const VYQGroup& value) {
  if (!mRemoteConfigDic.TryAdd(key, value))
    VYQDebug::Error("VYQConfigComponent: remote value '" + key + "' is already set; the new one is ignored");
}

// ---- dictionary loading ----------------------------------------------------------------------------

void VYQConfigComponent::LoadDictionary(const std::string& dictionaryName) {
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  fw::EventComponent* events = VYQGameEntryBase::Event();
  if (!localization || !events) {
    VYQDebug::Error("VYQConfigComponent.LoadDictionary: the localization or event component is not bound");
    return;
  }
  localization->RemoveAllRawStrings();
  auto ok = fw::EventHandler::Of<&VYQConfigComponent::OnLoadDictionarySuccess>(this);
  auto bad = fw::EventHandler::Of<&VYQConfigComponent::OnLoadDictionaryFailure>(this);
  // A second load before the first answers keeps one pair of handlers: both answers are ours.
  if (!events->Check(fw::LoadDictionarySuccessEventArgs::EventId, ok))
    events->Subscribe(fw::LoadDictionarySuccessEventArgs::EventId, ok);
  if (!events->Check(fw::LoadDictionaryFailureEventArgs::EventId, bad))
    events->Subscribe(fw::LoadDictionaryFailureEventArgs::EventId, bad);
  std::string asset = VYQAssetUtility::GetDictionaryAsset(dictionaryName, VYQLoadType::Json);
  VYQDebug::Log(asset, VYQDebug::kLogColor, {});
  localization->ReadData(asset, 0, this);
}

void VYQConfigComponent::Unsubscribe() {
  fw::EventComponent* events = VYQGameEntryBase::Event();
  if (!events) events = fw::EventComponent::Instance();
  if (!events) return;
  auto ok = fw::EventHandler::Of<&VYQConfigComponent::OnLoadDictionarySuccess>(this);
  auto bad = fw::EventHandler::Of<&VYQConfigComponent::OnLoadDictionaryFailure>(this);
  if (events->Check(fw::LoadDictionarySuccessEventArgs::EventId, ok))
    events->Unsubscribe(fw::LoadDictionarySuccessEventArgs::EventId, ok);
  if (events->Check(fw::LoadDictionaryFailureEventArgs::EventId, bad))
    events->Unsubscribe(fw::LoadDictionaryFailureEventArgs::EventId, bad);
}

void VYQConfigComponent::OnLoadDictionarySuccess(const void* /*sender*/, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::LoadDictionarySuccessEventArgs&>(e);
  if (!args.userData.Is(this)) return;
  VYQNotification::Push(this, kUIChannel, "Language");
  Unsubscribe();
  VYQDebug::Info("Load dictionary '" + args.assetName + "' OK.", VYQDebug::kInfoColor, {});
}

void VYQConfigComponent::OnLoadDictionaryFailure(const void* /*sender*/, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::LoadDictionaryFailureEventArgs&>(e);
  if (!args.userData.Is(this)) return;
  Unsubscribe();
  VYQDebug::Error("Can not load dictionary '" + args.assetName + "' from '" + args.assetName +
                  "' with error message '" + args.errorMessage + "'.");
}
