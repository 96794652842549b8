#include "progression/avator/vyq_avator_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "framework/setting/setting_component.h"

int VYQAvatorService::GetSavedAvatar() const {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return 1;
  // Out of range (or not a number) reads as avatar 1; the store logs it.
  return setting->GetInt(kDataKey, 1, 1, kCount);
}

void VYQAvatorService::SetAvatar(int id) {
  if (id < 1 || id > kCount) return;
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  setting->SetInt(kDataKey, id);
  setting->Save();
}
