/*
 * Plays music and sound effects by numeric id, using a row cache copied from the sound table on
 * the first lookup. PlaySoundById picks PlayUISound or PlayMusic by the row's kind; both test the
 * group's saved mute flag, fetch the row and fill in the play parameters. Music also leaves its id
 * and serial in two static members, through which SwitchMusic and StopMusic find it again. The
 * sound table has to be loaded before the first lookup, because the cache is not read again until
 * Reset drops it.
 */
#include "ui/forms/sound_extension.h"

#include <unordered_map>

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/core/log.h"
#include "framework/datatable/data_table_component.h"
#include "framework/setting/setting_component.h"
#include "framework/sound/sound_component.h"

namespace {

// Returns a reference to the pointer so that BuildCache and Reset can replace it. Null means not
// built yet; an empty map means built without usable rows.
std::unordered_map<int, SoundExtension::SoundRow>*& Cache() {
  static std::unordered_map<int, SoundExtension::SoundRow>* cache = nullptr;
  return cache;
}

// Without a setting component the group counts as audible.
bool IsMuted(std::string_view group) {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  return setting && setting->GetBool(SoundExtension::MutedKey(group), false);
}

}  // namespace

std::string SoundExtension::MutedKey(std::string_view groupName) {
  return "Setting." + std::string(groupName) + "Muted";
}

// The null pointer is what makes the next lookup read the table again. Rows handed out by
// GetSoundInfo die with the map. The music is only forgotten here, not stopped.
void SoundExtension::Reset() {
  delete Cache();
  Cache() = nullptr;
  s_musicId = 0;
  s_musicSerial.reset();
}

void SoundExtension::BuildCache() {
  // Created before the table is looked up, so a missing table leaves an empty map and later
  // lookups find nothing without repeating the error.
  Cache() = new std::unordered_map<int, SoundRow>();
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  const std::string& prefix = VYQLogic::DataTableExtension::RowClassPrefix();
  fw::DataTableBase* table =
      tables && !prefix.empty() ? tables->GetDataTable(prefix + std::string(kTableRowClass), "") : nullptr;
  if (!table) {
    VYQDebug::Error("SoundExtension: the sound table is not loaded; no sound will play");
    return;
  }
  VYQLogic::DataTableExtension::ForEachRow(*table, [](const fw::DataRowBase& row) {
    const auto* info = dynamic_cast<const SoundInfoRow*>(&row);
    if (!info) return;
    // The first row of an id stays; a second one is a mistake in the table.
    auto [it, added] = Cache()->try_emplace(info->SoundId());
    if (!added) {
      VYQDebug::Error("SoundExtension: sound id " + std::to_string(info->SoundId()) +
                      " appears twice in the sound table; the first row is kept");
      return;
    }
    it->second = {info->SoundId(), info->SoundAssetName(), info->SoundVolume(), info->SoundType(), info->SoundLoop()};
  });
}

// The pointer leads into the cache and stays valid until Reset, since nothing is added once the
// map is built.
const SoundExtension::SoundRow* SoundExtension::GetSoundInfo(int soundId) {
  if (!Cache()) BuildCache();
  auto it = Cache()->find(soundId);
  return it == Cache()->end() ? nullptr : &it->second;
}

std::optional<int> SoundExtension::PlayMusic(fw::SoundComponent* sound, int musicId, const fw::UserData& userData) {
  if (IsMuted("Music")) return std::nullopt;
  // Comes after the mute test, so a muted request leaves the tracked music alone, and before
  // s_musicId is set, because StopMusic puts that back to 0.
  StopMusic(sound);
  s_musicId = musicId;
  const SoundRow* row = GetSoundInfo(musicId);
  if (!row) {
    eng::Log::Warning("Can not load music '" + std::to_string(musicId) + "' from data table.");
    return std::nullopt;
  }
  if (!sound) {
    VYQDebug::Error("SoundExtension.PlayMusic: no sound component is bound");
    return std::nullopt;
  }
  fw::PlaySoundParams p;
  p.priority = 64;
  // Music loops whatever the row's loop flag says.
  p.loop = true;
  p.volumeInSoundGroup = row->Volume;
  p.fadeInSeconds = 1.0f;
  p.spatialBlend = 0;
  s_musicSerial = sound->PlaySound(VYQAssetUtility::GetSoundAsset(row->AssetName, "ogg"), "Music", 20, p, userData);
  return s_musicSerial;
}

std::optional<int> SoundExtension::SwitchMusic(fw::SoundComponent* sound, int musicId) {
  // With id 1 tracked under serial 7 and its file still loading, a second call for id 1 returns 7.
  // Once that sound has ended, the call starts it afresh.
  if (sound && s_musicId == musicId && s_musicSerial &&
      (sound->IsPlayingSound(*s_musicSerial) || sound->IsLoadingSound(*s_musicSerial)))
    return s_musicSerial;
  return PlayMusic(sound, musicId);
}

void SoundExtension::StopMusic(fw::SoundComponent* sound) {
  if (!s_musicSerial) return;
  if (sound) sound->StopSound(*s_musicSerial, 0);
  s_musicSerial.reset();
  s_musicId = 0;
}

std::optional<int> SoundExtension::PlayUISound(fw::SoundComponent* sound, int soundId, bool loop,
                                               const std::string& groupName, const fw::UserData& userData) {
  if (IsMuted(groupName)) return std::nullopt;
  const SoundRow* row = GetSoundInfo(soundId);
  if (!row) {
    eng::Log::Warning("Can not load UI sound '" + std::to_string(soundId) + "' from data table.");
    return std::nullopt;
  }
  if (!sound) {
    VYQDebug::Error("SoundExtension.PlayUISound: no sound component is bound");
    return std::nullopt;
  }
  fw::PlaySoundParams p;
  p.loop = loop;
  p.volumeInSoundGroup = row->Volume;
  p.spatialBlend = 0;
  return sound->PlaySound(VYQAssetUtility::GetSoundAsset(row->AssetName, "ogg"), groupName, 30, p, userData);
}

std::optional<int> SoundExtension::PlaySoundById(fw::SoundComponent* sound, int soundId) {
  const SoundRow* row = GetSoundInfo(soundId);
  if (!row) return std::nullopt;
  if (row->Type == kSoundKind) return PlayUISound(sound, soundId, row->Loop, "Sound");
  if (row->Type == kMusicKind) return PlayMusic(sound, soundId);
  return std::nullopt;
}

void SoundExtension::SetGroupMuted(fw::SoundComponent* sound, const std::string& groupName, bool muted) {
  if (groupName.empty()) {
    eng::Log::Warning("Sound group is invalid.");
    return;
  }
  fw::SoundGroup* group = sound ? sound->GetSoundGroup(groupName) : nullptr;
  if (!group) {
    eng::Log::Warning("Sound group '" + groupName + "' is invalid.");
    return;
  }
  // The live group changes first, so the mute takes effect even when there is no setting component
  // to save it.
  group->set_mute(muted);
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) {
    VYQDebug::Error("SoundExtension.SetGroupMuted: no setting component; '" + groupName + "' mute is not saved");
    return;
  }
  setting->SetBool(MutedKey(groupName), muted);
  setting->Save();
}
