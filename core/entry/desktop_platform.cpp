#include "core/entry/desktop_platform.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_log_helper.h"
#include "engine/device/device.h"
#include "framework/setting/setting_component.h"

#include "core/config/vyq_config_component.h"

bool DesktopPlatform::IsDebug() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  return config && config->IsDebug();
}

void DesktopPlatform::RecordCustomException(const std::string& name, const std::string& reason,
                                               const std::string& stackTrace) {
  ++reportCount_;
  lastReport_ = name + ": " + reason;
  // The crash report of a desktop run is its log file; the engine's log must not see it again.
  VYQLogHelper::WriteToFile("CustomException " + lastReport_ + "\n" + stackTrace);
}

std::string DesktopPlatform::UniqueIdentifier() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (setting) {
    std::string stored = setting->GetString(UniqueIdentifierKey);
    if (!stored.empty()) return id_ = stored;
  }
  if (id_.empty()) id_ = eng::Device::uniqueIdentifier();
  if (setting) setting->SetString(UniqueIdentifierKey, id_);
  return id_;
}

void DesktopPlatform::CustomMethod(const std::string& action, const std::string& param) {
  lastCustomCall_ = action + "|" + param;
}

bool DesktopPlatform::IsIphoneX() { return eng::Device::hasNotch(); }
