#include "framework/sound/sound_component.h"

#include <algorithm>

#include "engine/core/log.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

namespace fw {

void SoundGroup::set_mute(bool m) {
  mute_ = m;
  for (Agent& a : agents_) ApplyVolume(a);
  ApplyHeld();
}

void SoundGroup::set_volume(float v) {
  volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
  for (Agent& a : agents_) ApplyVolume(a);
  ApplyHeld();
}

void SoundGroup::Attach(eng::AudioSource* source, float volume) {
  if (!source) return;
  volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.source.get() == source; });
  if (it == held_.end()) held_.push_back({eng::Ref<eng::AudioSource>(source), volume});
  else it->volume = volume;
  ApplyHeld();
}

int SoundGroup::attachedCount() const {
  int n = 0;
  for (const Held& h : held_) n += h.source ? 1 : 0;
  return n;
}

void SoundGroup::ApplyHeld() {
  std::erase_if(held_, [](const Held& h) { return !h.source; });
  for (Held& h : held_) {
    h.source->mute = mute_;
    h.source->volume = volume_ * h.volume;
  }
}

int SoundGroup::playingCount() const {
  int n = 0;
  for (const Agent& a : agents_)
    if (a.serialId && !a.stopping) ++n;
  return n;
}

void SoundGroup::ApplyVolume(Agent& a) const {
  if (!a.voice) return;
  if (eng::AudioSystem* sys = eng::AudioSystem::Find()) {
    bool muted = mute_ || a.params.muteInSoundGroup;
    sys->SetVolume(a.voice, muted ? 0.0f : volume_ * a.params.volumeInSoundGroup);
  }
}

SoundComponent::SoundComponent() = default;
SoundComponent::~SoundComponent() = default;

void SoundComponent::OnFrameworkInit() {
  if (!HasSoundGroup("Music")) AddSoundGroup("Music", 2);
  if (!HasSoundGroup("Sound")) AddSoundGroup("Sound", 8);
}

bool SoundComponent::AddSoundGroup(const std::string& name, int agentCount, bool avoidSame, bool mute, float volume) {
  if (name.empty()) {
    eng::Log::Warning("Sound group is invalid.");
    return false;
  }
  if (HasSoundGroup(name)) {
    eng::Log::Warning("Sound group '" + name + "' already exists.");
    return false;
  }
  auto g = std::make_unique<SoundGroup>(name, agentCount);
  g->avoidSame_ = avoidSame;
  g->mute_ = mute;
  g->set_volume(volume);
  groups_.push_back(std::move(g));
  return true;
}

SoundGroup* SoundComponent::GetSoundGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name() == name) return g.get();
  return nullptr;
}

std::vector<SoundGroup*> SoundComponent::GetAllSoundGroups() const {
  std::vector<SoundGroup*> v;
  for (auto& g : groups_) v.push_back(g.get());
  return v;
}

int SoundComponent::PlaySound(const std::string& asset, const std::string& group, int loadPriority,
                              const PlaySoundParams& params, const UserData& userData) {
  int serial = ++serial_;
  loading_.push_back(Loading{serial, asset, group, params});
  eng::Ref<SoundComponent> self(this);
  LoadAssetCallbacks cb;
  cb.success = [self, serial](const std::string&, const std::shared_ptr<eng::Asset>& a, float, const UserData& ud) {
    if (self) self->OnLoaded(serial, a, ud);
    else AssetLoader().UnloadAsset(a);
  };
  cb.failure = [self, serial](const std::string&, LoadResourceStatus status, const std::string& error,
                              const UserData& ud) {
    if (self) self->OnLoadFailed(serial, std::string(LoadResourceStatusName(status)) + ": " + error, ud);
  };
  AssetLoader().LoadAsset(asset, std::type_index(typeid(eng::AudioClip)), loadPriority, cb, userData);
  return serial;
}

void SoundComponent::OnLoadFailed(int serialId, const std::string& error, const UserData& ud) {
  auto it = std::find_if(loading_.begin(), loading_.end(), [&](const Loading& l) { return l.serialId == serialId; });
  if (it == loading_.end()) return;
  Loading l = std::move(*it);
  loading_.erase(it);
  if (l.cancelled || isShutdown()) return;
  std::string msg = "Can not load sound '" + l.asset + "': " + error;
  eng::Log::Warning(msg);
  auto* e = PlaySoundFailureEventArgs::Create(serialId, l.asset, l.group, ud);
  e->errorMessage = msg;
  FireEvent(this, e);
}

void SoundComponent::OnLoaded(int serialId, const std::shared_ptr<eng::Asset>& asset, const UserData& ud) {
  auto it = std::find_if(loading_.begin(), loading_.end(), [&](const Loading& l) { return l.serialId == serialId; });
  if (it == loading_.end() || it->cancelled || isShutdown()) {
    if (it != loading_.end()) loading_.erase(it);
    AssetLoader().UnloadAsset(asset);
    return;
  }
  Loading l = std::move(*it);
  loading_.erase(it);
  auto fail = [&](const std::string& msg) {
    AssetLoader().UnloadAsset(asset);
    eng::Log::Warning(msg);
    auto* e = PlaySoundFailureEventArgs::Create(serialId, l.asset, l.group, ud);
    e->errorMessage = msg;
    FireEvent(this, e);
  };
  auto clip = std::dynamic_pointer_cast<eng::AudioClip>(asset);
  if (!clip) return fail("Sound asset '" + l.asset + "' is not an audio clip.");
  SoundGroup* g = GetSoundGroup(l.group);
  if (!g) return fail("Sound group '" + l.group + "' is invalid.");
  eng::AudioSystem* sys = eng::AudioSystem::Get();
  if (!sys) return fail("No audio system.");

  // A free agent, else the weakest one this sound may replace.
  SoundGroup::Agent* target = nullptr;
  for (auto& a : g->agents_)
    if (!a.serialId) {
      target = &a;
      break;
    }
  if (!target) {
    for (auto& a : g->agents_) {
      bool lower = a.params.priority < l.params.priority;
      bool same = a.params.priority == l.params.priority && !g->avoidSame_;
      if ((lower || same) && (!target || a.params.priority < target->params.priority)) target = &a;
    }
  }
  if (!target) return fail("Sound '" + l.asset + "' is ignored: every agent of group '" + l.group + "' is busy.");
  ReleaseAgent(*target);

  eng::VoiceParams vp;
  vp.loop = l.params.loop;
  vp.pitch = l.params.pitch;
  vp.startTime = l.params.time;
  vp.priority = std::clamp(256 - l.params.priority, 0, 256);  // the mixer: 0 is most important
  vp.envelope = l.params.fadeInSeconds > 0 ? 0.0f : 1.0f;
  vp.volume = 0;  // set by the group right below
  eng::VoiceId voice = sys->Play(clip, vp);
  if (!voice) return fail("Sound '" + l.asset + "' could not get a mixer voice.");
  target->serialId = serialId;
  target->voice = voice;
  target->clip = clip;
  target->params = l.params;
  target->stopping = false;
  g->ApplyVolume(*target);
  if (l.params.fadeInSeconds > 0) sys->Fade(voice, 1.0f, l.params.fadeInSeconds);
  auto* e = PlaySoundSuccessEventArgs::Create(serialId, l.asset, l.group, ud);
  FireEvent(this, e);
}

void SoundComponent::ReleaseAgent(SoundGroup::Agent& a) {
  if (!a.serialId) return;
  if (eng::AudioSystem* sys = eng::AudioSystem::Find()) sys->Stop(a.voice);
  if (a.clip) AssetLoader().UnloadAsset(a.clip);
  a = SoundGroup::Agent{};
}

SoundGroup::Agent* SoundComponent::FindAgent(int serialId) const {
  if (serialId <= 0) return nullptr;
  for (auto& g : groups_)
    for (auto& a : g->agents_)
      if (a.serialId == serialId) return &a;
  return nullptr;
}

bool SoundComponent::StopSound(int serialId, float fadeOutSeconds) {
  for (Loading& l : loading_)
    if (l.serialId == serialId && !l.cancelled) {
      l.cancelled = true;
      return true;
    }
  SoundGroup::Agent* a = FindAgent(serialId);
  if (!a || a->stopping) return false;
  eng::AudioSystem* sys = eng::AudioSystem::Find();
  if (fadeOutSeconds > 0 && sys && sys->IsActive(a->voice)) {
    a->stopping = true;  // the voice stops itself at the end of the fade; the agent frees then
    sys->Fade(a->voice, 0.0f, fadeOutSeconds, eng::FadeEnd::Stop);
  } else {
    ReleaseAgent(*a);
  }
  return true;
}

void SoundComponent::StopAllLoadedSounds(float fadeOutSeconds) {
  for (auto& g : groups_)
    for (auto& a : g->agents_)
      if (a.serialId) StopSound(a.serialId, fadeOutSeconds);
}

void SoundComponent::StopAllLoadingSounds() {
  for (Loading& l : loading_) l.cancelled = true;
}

bool SoundComponent::IsLoadingSound(int serialId) const {
  for (const Loading& l : loading_)
    if (l.serialId == serialId && !l.cancelled) return true;
  return false;
}

bool SoundComponent::IsPlayingSound(int serialId) const {
  SoundGroup::Agent* a = FindAgent(serialId);
  if (!a || a->stopping) return false;
  eng::AudioSystem* sys = eng::AudioSystem::Find();
  return sys && sys->IsActive(a->voice);
}

eng::VoiceId SoundComponent::GetSoundVoice(int serialId) const {
  SoundGroup::Agent* a = FindAgent(serialId);
  return a ? a->voice : 0;
}

void SoundComponent::OnFrameworkUpdate(float, float) {
  // Free the agents whose sounds have ended (or finished fading out).
  eng::AudioSystem* sys = eng::AudioSystem::Find();
  for (auto& g : groups_)
    for (auto& a : g->agents_)
      if (a.serialId && (!sys || !sys->IsActive(a.voice))) ReleaseAgent(a);
  // Sources gone with their objects leave their groups.
  for (auto& g : groups_) std::erase_if(g->held_, [](const SoundGroup::Held& h) { return !h.source; });
}

void SoundComponent::OnFrameworkShutdown() {
  StopAllLoadingSounds();
  for (auto& g : groups_)
    for (auto& a : g->agents_) ReleaseAgent(a);
  loading_.clear();
}

}  // namespace fw
