/*
 * Plays animation clips on a game object, with one state per clip holding its time, speed and
 * binding. Play fills in missing states and Start stops the others before enabling the chosen one;
 * TickAnimation then moves the time, poses the object and sends the events passed on the way.
 * Those events can call back into this component, so play, stop, rewind and clip changes raise
 * serial_, and the tick drops its work on a state when that number has moved. States removed
 * during a tick are kept until it ends.
 */
#include "engine/animation/animation.h"

#include <algorithm>

#include "engine/animation/animation_event.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace eng {

using detail::kAnimEpsilon;

// The time is not wrapped, so a looping clip goes past 1: 5 seconds into a 2 second clip gives
// 2.5. A clip without length avoids the division and reads 0 while enabled, 1 otherwise.
float AnimationState::normalizedTime() const {
  float l = length();
  return l > kAnimEpsilon ? time / l : (enabled_ ? 0.0f : 1.0f);
}

void AnimationState::set_normalizedTime(float t) { time = t * length(); }

Animation::~Animation() {
  if (registered_)
    if (auto* s = AnimationSystem::Find()) s->Remove(this);
}

// Picks up clips assigned to the fields since the last call. States are matched by clip, not by
// name, so a clip added under another name gets no second state. The main clip goes before the
// rest of the list, so on equal names Find meets it first.
void Animation::SyncStates() {
  auto ensure = [this](const std::shared_ptr<AnimationClip>& c) {
    if (!c || StateOfClip(c.get())) return;
    auto s = std::make_unique<AnimationState>();
    s->name_ = c->name();
    s->clip_ = c;
    states_.push_back(std::move(s));
  };
  ensure(clip);
  for (const auto& c : clips) ensure(c);
}

AnimationState* Animation::Find(const std::string& name) const {
  for (const auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

AnimationState* Animation::StateOfClip(const AnimationClip* c) const {
  for (const auto& s : states_)
    if (s->clip_.get() == c) return s.get();
  return nullptr;
}

// The first setting that is not Default wins: state, then clip, then component, and Once if none
// is set.
WrapMode Animation::WrapOf(const AnimationState& s) const {
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  if (s.clip_ && s.clip_->wrapMode != WrapMode::Default) return s.clip_->wrapMode;
  return wrapMode != WrapMode::Default ? wrapMode : WrapMode::Once;
}

// Only the bookkeeping is reset; the object keeps its last pose until something samples again.
void Animation::StopState(AnimationState& s) {
  s.enabled_ = false;
  s.fresh_ = false;
  s.time = 0;
}

bool Animation::Start(AnimationState* s) {
  if (!s) return false;
  if (!isActiveAndEnabled()) {
    Log::Warning("Animation: cannot play '" + s->name_ + "' on '" + gameObject()->name() + "': it is not active", this);
    return false;
  }
  for (auto& o : states_)
    if (o.get() != s && o->enabled_) StopState(*o);
  // Playing a state that already runs does not restart it; its time goes on.
  if (!s->enabled_) {
    // Two negative speeds cancel out. With speeds 1 and -1 the clip starts at its end and runs
    // back.
    s->time = (s->speed * speed) < 0 ? s->length() : 0.0f;
    s->enabled_ = true;
    s->fresh_ = true;
  }
  current_ = s;
  ++serial_;
  return true;
}

bool Animation::Play() {
  SyncStates();
  if (!clip) return false;
  return Start(StateOfClip(clip.get()));
}

bool Animation::Play(const std::string& name) {
  SyncStates();
  AnimationState* s = Find(name);
  if (!s) {
    Log::Warning("Animation: no clip named '" + name + "' on '" + (gameObject() ? gameObject()->name() : "") + "'", this);
    return false;
  }
  return Start(s);
}

void Animation::Stop() {
  for (auto& s : states_) StopState(*s);
  ++serial_;
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = Find(name)) {
    StopState(*s);
    ++serial_;
  }
}

void Animation::Rewind() {
  for (auto& s : states_) s->time = 0;
  ++serial_;
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = Find(name)) {
    s->time = 0;
    ++serial_;
  }
}

// Poses the object at the current times without advancing them or sending events.
void Animation::Sample() {
  for (auto& s : states_) {
    if (!s->enabled_ || !s->clip_) continue;
    s->binding_.Bind(s->clip_.get(), gameObject());
    s->binding_.Sample(WrapClipTime(s->time, s->clip_->length(), WrapOf(*s)));
  }
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s->enabled_) return true;
  return false;
}

bool Animation::IsPlaying(const std::string& name) const {
  AnimationState* s = Find(name);
  return s && s->enabled_;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
  if (!c) return;
  // The state of that name is reused, so pointers to it stay valid. Its binding belongs to the old
  // clip and must be reset.
  if (AnimationState* s = Find(name)) {
    if (s->clip_ == c) return;
    StopState(*s);
    s->clip_ = std::move(c);
    s->binding_.Reset();
    ++serial_;
    return;
  }
  auto s = std::make_unique<AnimationState>();
  s->name_ = name;
  s->clip_ = std::move(c);
  states_.push_back(std::move(s));
}

void Animation::RemoveClip(const std::string& name) {
  auto it = std::find_if(states_.begin(), states_.end(), [&](const auto& s) { return s->name_ == name; });
  if (it == states_.end()) return;
  if (current_ == it->get()) current_ = nullptr;
  // The clip must leave the fields too, or the next SyncStates would create its state again.
  if (clip && (*it)->clip_ == clip) clip.reset();
  std::erase_if(clips, [&](const auto& c) { return c == (*it)->clip_; });
  // TickAnimation still holds a plain pointer to this state, so it is parked in removed_ instead
  // of being freed.
  if (ticking_) removed_.push_back(std::move(*it));
  states_.erase(it);
  ++serial_;
}

// Does not create states, so clips that have none yet are looked up in the fields.
AnimationClip* Animation::GetClip(const std::string& name) const {
  AnimationState* s = Find(name);
  if (s) return s->clip_.get();
  if (clip && clip->name() == name) return clip.get();
  for (const auto& c : clips)
    if (c && c->name() == name) return c.get();
  return nullptr;
}

int Animation::GetClipCount() const {
  const_cast<Animation*>(this)->SyncStates();
  return int(states_.size());
}

AnimationState* Animation::GetState(const std::string& name) {
  SyncStates();
  return Find(name);
}

void Animation::OnEnable() {
  if (auto* sys = AnimationSystem::Get()) {
    sys->Add(this);
    registered_ = true;
  }
  SyncStates();
  if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
  if (registered_)
    if (auto* sys = AnimationSystem::Find()) sys->Remove(this);
  registered_ = false;
  // Rewinds the states, so enabling again starts from the beginning, and raises serial_, which
  // ends a tick that is under way.
  Stop();
}

void Animation::OnDestroy() {
  if (registered_)
    if (auto* sys = AnimationSystem::Find()) sys->Remove(this);
  registered_ = false;
}

void Animation::TickAnimation(float dt, float) {
  // An event may destroy this component outright: check the life token before touching it.
  std::shared_ptr<LifeToken> life = this->life();
  GameObject* go = gameObject();
  ticking_ = true;
  // Goes by index because an event may add a clip and make the vector move its elements, which
  // would break an iterator.
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState* s = states_[i].get();
    if (!s->enabled_ || !s->clip_) continue;
    std::shared_ptr<AnimationClip> hold = s->clip_;  // an event may remove the clip
    const AnimationClip& c = *hold;
    const WrapMode w = WrapOf(*s);
    const float len = c.length();
    const float from = s->time;
    const bool fresh = s->fresh_;
    s->fresh_ = false;
    const float rate = s->speed * speed;
    // The first tick after a start shows the starting pose, so no time is added yet.
    if (!fresh) s->time += dt * rate;
    bool ended = false;
    // At length 1, time 0.9 and a step of 0.2, the time is cut from 1.1 to 1 and the state ends.
    // Looping and ClampForever states never end here.
    if (w != WrapMode::ClampForever && !detail::IsLooping(w)) {
      if (rate >= 0 && s->time >= len - kAnimEpsilon) {
        s->time = len;
        ended = true;
      } else if (rate < 0 && s->time <= kAnimEpsilon) {
        s->time = 0;
        ended = !fresh;
      }
    }
    const uint32_t serial = serial_;
    s->binding_.Bind(&c, go);
    s->binding_.Sample(WrapClipTime(s->time, len, w));
    // Once the component is gone no member may be touched, not even ticking_, hence the plain
    // return.
    if (!life->object) return;
    if (serial_ != serial || !s->enabled_) continue;  // the pose switched this player off
    ForEachCrossedEvent(c.events(), len, w, from, s->time, fresh, [&](const AnimationEvent& e) {
      SendAnimationEvent(go, e);
      return life->object != nullptr && serial_ == serial && s->enabled_;
    });
    if (!life->object) return;
    // Disabling waits until the last pose and events are out. Unlike StopState it keeps the time,
    // so normalizedTime reads 1 after a forward run.
    if (ended && serial_ == serial && s->enabled_) s->enabled_ = false;
  }
  ticking_ = false;
  removed_.clear();
}

}  // namespace eng
