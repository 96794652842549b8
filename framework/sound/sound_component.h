// SoundComponent: sounds played by asset path in named groups ("Music", "Sound"), each group with
// its own volume, mute and number of voices ("agents").
//
// PlaySound returns a serial id at once; the clip loads through the asset loader and starts in a
// later frame, raising PlaySoundSuccessEventArgs or PlaySoundFailureEventArgs. A sound stopped
// while its clip loads never starts (and raises nothing). When every agent of a group is busy, the
// new sound replaces the lowest-priority one of lower (or, unless the group avoids it, equal)
// priority; otherwise it fails. Group volume and mute apply to playing sounds at once, and to the
// audio sources attached to the group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "framework/base/framework_component.h"
#include "framework/base/user_data.h"

namespace fw {

struct PlaySoundParams {
  float time = 0;  ///< seconds into the clip
  bool muteInSoundGroup = false;
  bool loop = false;
  int priority = 0;                ///< higher wins when the group is full
  float volumeInSoundGroup = 1.0f;  ///< 0..1, times the group's volume
  float fadeInSeconds = 0;
  float pitch = 1.0f;
  float spatialBlend = 0;  ///< kept for content; every sound is flat
};

class SoundGroup {
 public:
  SoundGroup(std::string name, int agentCount) : name_(std::move(name)), agents_(size_t(agentCount > 0 ? agentCount : 1)) {}
  const std::string& name() const { return name_; }
  int agentCount() const { return int(agents_.size()); }
  bool avoidBeingReplacedBySamePriority() const { return avoidSame_; }
  void set_avoidBeingReplacedBySamePriority(bool v) { avoidSame_ = v; }
  bool mute() const { return mute_; }
  void set_mute(bool m);
  float volume() const { return volume_; }
  void set_volume(float v);
  /// Sounds of this group playing now.
  int playingCount() const;
  /// Puts an audio source of the scene (a clip loaded from elsewhere) under the group: the group's
  /// mute and its volume times `volume` apply to it at once and on every change, while it lives.
  void Attach(eng::AudioSource* source, float volume = 1.0f);
  /// Attached sources still alive.
  int attachedCount() const;

 private:
  friend class SoundComponent;
  struct Held {
    eng::Ref<eng::AudioSource> source;
    float volume = 1.0f;
  };
  void ApplyHeld();
  struct Agent {
    int serialId = 0;
    eng::VoiceId voice = 0;
    std::shared_ptr<eng::AudioClip> clip;
    PlaySoundParams params;
    bool stopping = false;
  };
  void ApplyVolume(Agent& a) const;
  std::string name_;
  std::vector<Agent> agents_;
  std::vector<Held> held_;
  bool avoidSame_ = false;
  bool mute_ = false;
  float volume_ = 1.0f;
};

class SoundComponent : public FrameworkComponent {
  ENG_COMPONENT(SoundComponent)
 public:
  SoundComponent();
  ~SoundComponent() override;
  int Priority() const override { return ModulePriority::Sound; }
  void OnFrameworkInit() override;
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  /// Adds a group; false (logged) when the name is empty or taken. The component starts with
  /// "Music" (2 agents, so a new music can fade in while the old one stops) and "Sound" (8).
  bool AddSoundGroup(const std::string& name, int agentCount, bool avoidBeingReplacedBySamePriority = false,
                     bool mute = false, float volume = 1.0f);
  bool HasSoundGroup(const std::string& name) const { return GetSoundGroup(name) != nullptr; }
  SoundGroup* GetSoundGroup(const std::string& name) const;
  std::vector<SoundGroup*> GetAllSoundGroups() const;

  /// Starts loading and returns the serial id. Unknown groups fail (event) in a later frame too.
  int PlaySound(const std::string& soundAssetName, const std::string& soundGroupName, int loadPriority = 0,
                const PlaySoundParams& params = {}, const UserData& userData = {});
  /// Stops a loading or playing sound; false when the id is neither.
  bool StopSound(int serialId, float fadeOutSeconds = 0);
  void StopAllLoadedSounds(float fadeOutSeconds = 0);
  void StopAllLoadingSounds();
  bool IsLoadingSound(int serialId) const;
  /// Playing (its voice is alive and it has not been stopped).
  bool IsPlayingSound(int serialId) const;
  /// The voice of a playing sound (0 when none), for tests and effects.
  eng::VoiceId GetSoundVoice(int serialId) const;
  int loadingCount() const { return int(loading_.size()); }

 private:
  struct Loading {
    int serialId;
    std::string asset, group;
    PlaySoundParams params;
    bool cancelled = false;
  };
  void OnLoaded(int serialId, const std::shared_ptr<eng::Asset>& asset, const UserData& ud);
  void OnLoadFailed(int serialId, const std::string& error, const UserData& ud);
  void ReleaseAgent(SoundGroup::Agent& a);
  SoundGroup::Agent* FindAgent(int serialId) const;

  std::vector<std::unique_ptr<SoundGroup>> groups_;
  std::vector<Loading> loading_;
  int serial_ = 0;
};

}  // namespace fw
