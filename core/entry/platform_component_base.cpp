#include "core/entry/platform_component_base.h"

#include <set>

#include "core/config/vyq_constant.h"
#include "core/entry/desktop_platform.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/debugger/debugger_component.h"

PlatformComponentBase::PlatformComponentBase() = default;
PlatformComponentBase::~PlatformComponentBase() = default;

std::unique_ptr<IVYQPlatform> PlatformComponentBase::CreatePlatform() { return std::make_unique<DesktopPlatform>(); }

void PlatformComponentBase::PrivacyPolicy() { CustomMethod(VYQConstant::ActionName::PrivacyPolicy, "privacy"); }
void PlatformComponentBase::OpenSubscribeUrl() { CustomMethod(VYQConstant::ActionName::PrivacyPolicy, "subscribe"); }
void PlatformComponentBase::GotoReview(int stars) { CustomMethod(VYQConstant::ActionName::GotoReview, std::to_string(stars)); }

IVYQPlatform* PlatformComponentBase::platform() {
  if (!platform_) platform_ = CreatePlatform();
  if (!platform_) platform_ = std::make_unique<DesktopPlatform>();
  return platform_.get();
}

bool PlatformComponentBase::IsDebug() {
  if (!s_isDebug) s_isDebug = platform()->IsDebug();
  if (*s_isDebug) {
    fw::DebuggerComponent* debugger = VYQGameEntryBase::Debugger();
    if (debugger && !debugger->activeWindow()) debugger->set_activeWindow(true);
  }
  return *s_isDebug;
}

void PlatformComponentBase::RecordCustomException(const std::string& name, const std::string& reason,
                                                  const std::string& stackTrace) {
  platform()->RecordCustomException(name, reason, stackTrace);
}

std::string PlatformComponentBase::UniqueIdentifier() { return platform()->UniqueIdentifier(); }

void PlatformComponentBase::CustomMethod(const std::string& action, const std::string& param) {
  // The normal-log action carries log text itself; logging it again would echo every line.
  if (action.find(VYQConstant::ActionName::LogNormal) == std::string::npos)
    VYQDebug::LogD("CustomMethod eventName: {0} , param:  {1}", action, param);
  platform()->CustomMethod(action, param);
}

bool PlatformComponentBase::IsIphoneX() { return platform()->IsIphoneX(); }

void PlatformComponentBase::ResetForTests() {
  s_isDebug.reset();
  SdkTypes().clear();
}

std::set<int>& PlatformComponentBase::SdkTypes() {
  static std::set<int> types;  // the status table "InitSdk" + type of the run
  return types;
}

bool PlatformComponentBase::InitSdk(int type) {
  if (!SdkTypes().insert(type).second) return false;
  if (IVYQPlatform* p = platform()) p->InitSdk(type);
  return true;
}
