// Music and sound effects by numeric sound id.
//
// Each id is a row of the sound table: the file (under "Assets/GameMain/{R}/Sounds/", ".ogg"), its
// volume in its group, its kind (1 music, 2 sound effect) and whether it loops. Playback is the
// framework's sound component, in the groups "Music" and "Sound". This class adds the lookup by id,
// one tracked music at a time, the mute test against the settings store before anything starts,
// and muting a group with its setting ("Setting.{group}Muted") saved at once.
//
//   SoundExtension::PlayMusic(VYQGameEntryBase::Sound(), 1);
//   SoundExtension::PlaySoundById(VYQGameEntryBase::Sound(), 3);
//   SoundExtension::SetGroupMuted(VYQGameEntryBase::Sound(), "Music", true);
//
// The row class of the sound table belongs to the start-up layer; it implements SoundInfoRow so
// this layer can read it. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/base/user_data.h"

namespace fw {
class SoundComponent;
}

/// What the sound functions read of a sound-table row (the start-up layer's VYQSoundInfo).
class SoundInfoRow {
 public:
  virtual ~SoundInfoRow() = default;
  virtual int SoundId() const = 0;
  /// File name without extension under the sounds folder.
  virtual const std::string& SoundAssetName() const = 0;
  virtual float SoundVolume() const = 0;
  /// 1 music, 2 sound effect.
  virtual int SoundType() const = 0;
  virtual bool SoundLoop() const = 0;
};

class SoundExtension {
 public:
  static constexpr int kMusicKind = 1;
  static constexpr int kSoundKind = 2;
  /// Row-class name of the sound table without the configured prefix.
  static constexpr std::string_view kTableRowClass = "SoundInfo";

  /// A row as the functions keep it (copied out of the table on first use).
  struct SoundRow {
    int Id = 0;
    std::string AssetName;
    float Volume = 1.0f;
    int Type = 0;
    bool Loop = false;
  };

  /// Unless "Setting.MusicMuted" is set: stops the tracked music and starts this one (looping,
  /// 1 s fade-in, group "Music"). None when muted or the row is missing (logged).
  static std::optional<int> PlayMusic(fw::SoundComponent* sound, int musicId, const fw::UserData& userData = {});
  /// As PlayMusic, unless this music is the tracked one and still loading or playing: a screen
  /// that comes back keeps its music going instead of starting it again.
  static std::optional<int> SwitchMusic(fw::SoundComponent* sound, int musicId);
  /// Stops the tracked music at once and forgets it; nothing when none is tracked.
  static void StopMusic(fw::SoundComponent* sound);
  /// Unless the group's mute setting is set: plays the row in that group. Not tracked.
  static std::optional<int> PlayUISound(fw::SoundComponent* sound, int soundId, bool loop,
                                        const std::string& groupName, const fw::UserData& userData = {});
  /// Kind 2 as a UI sound in "Sound" with the row's loop flag, kind 1 as music; silent otherwise.
  static std::optional<int> PlaySoundById(fw::SoundComponent* sound, int soundId);
  /// Mutes or unmutes the group and saves "Setting.{group}Muted" at once.
  static void SetGroupMuted(fw::SoundComponent* sound, const std::string& groupName, bool muted);
  /// The row of that id (the table is read once, on the first lookup), or null.
  static const SoundRow* GetSoundInfo(int soundId);

  /// "Setting.{group}Muted".
  static std::string MutedKey(std::string_view groupName);
  /// The tracked music: its id (0 for none) and the sound component's serial id.
  static int CurrentMusicId() { return s_musicId; }
  static std::optional<int> PlayingMusicSerialId() { return s_musicSerial; }
  /// Forgets the row cache and the tracked music, as a new process would.
  static void Reset();

 private:
  static void BuildCache();
  static inline int s_musicId = 0;
  static inline std::optional<int> s_musicSerial;
};
