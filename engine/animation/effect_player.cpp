/*
 * Plays named effect animations, made of sprite frames, a clip and events, on up to 32 parallel
 * tracks. Two components, a sprite renderer and an image, wrap the same track logic. Update moves
 * each track's time and poses the clips, but records starts, events, completions and ends as
 * notes; RunNotes then calls the handlers once the tracks are settled. Entries come from a pool
 * and are reused after their end has been reported, so a caller shouldn't keep an entry pointer
 * past its end callback.
 */
#include "engine/animation/effect_player.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace eng {

using detail::kAnimEpsilon;

// ---- data -------------------------------------------------------------------------------------

float EffectAnimation::Duration() const {
  // An explicit duration wins. Otherwise the longer part counts: 12 frames at 24 per second last
  // 0.5 s, but with a 0.8 s clip the result is 0.8.
  if (duration > 0) return duration;
  float d = 0;
  if (!frames.empty() && frameRate > 0) d = float(frames.size()) / frameRate;
  if (clip) d = std::max(d, clip->length());
  return d;
}

int EffectAnimation::FrameAt(float t) const {
  if (frames.empty()) return -1;
  if (frameRate <= 0) return 0;
  // At 10 frames per second, 0.25 s gives frame 2. The epsilon keeps a time that rounds to just
  // below a frame boundary from showing the previous frame; times past the end stay on the last
  // one.
  int i = int(std::floor(t * frameRate + kAnimEpsilon));
  return std::clamp(i, 0, int(frames.size()) - 1);
}

int EffectAnimationSet::Find(const std::string& name) const {
  for (size_t i = 0; i < animations.size(); ++i)
    if (animations[i].name == name) return int(i);
  return -1;
}

// The stable sort keeps events with equal times in the order they were written.
void EffectAnimationSet::OnLoaded() {
  for (EffectAnimation& a : animations)
    std::stable_sort(a.events.begin(), a.events.end(),
                     [](const EffectEvent& x, const EffectEvent& y) { return x.time < y.time; });
}

// ---- entries ----------------------------------------------------------------------------------

const std::string& EffectTrackEntry::animationName() const {
  static const std::string none;
  return animation_ ? animation_->name : none;
}

// time_ itself keeps growing; this maps it into the animation. At 2.5 s in a 1 s animation, a
// looping entry gives 0.5 and another gives 1.
float EffectTrackEntry::animationTime() const {
  if (!animation_) return 0;
  return WrapClipTime(time_, animation_->Duration(), loop ? WrapMode::Loop : WrapMode::ClampForever);
}

bool EffectTrackEntry::IsComplete() const { return !loop && animation_ && time_ >= animation_->Duration() - kAnimEpsilon; }

// ---- tracks -----------------------------------------------------------------------------------

EffectTracks::EffectTracks() { notes_.reserve(16); }
EffectTracks::~EffectTracks() = default;

// Grows the list on demand, which can move the tracks, so references obtained earlier must not be
// used afterwards. The index must not be negative.
EffectTracks::Track& EffectTracks::TrackAt(int track) {
  if (track >= int(tracks_.size())) tracks_.resize(size_t(track) + 1);
  return tracks_[size_t(track)];
}

// Returns null with a warning for a bad track or an unknown name.
EffectTrackEntry* EffectTracks::NewEntry(int track, const std::string& name, bool loop) {
  if (track < 0 || track > 31) {
    Log::Warning("Effect: track " + std::to_string(track) + " is out of range");
    return nullptr;
  }
  // Comes before the lookup: a changed set resets all tracks and entries, which would otherwise
  // wipe the entry being made.
  SyncData();
  int ai = data ? data->Find(name) : -1;
  if (ai < 0) {
    Log::Warning("Effect: no animation named '" + name + "'");
    return nullptr;
  }
  EffectTrackEntry* e;
  if (!free_.empty()) {
    // The assignment below clears the old callbacks, time and ended_ flag of the reused entry.
    e = free_.back();
    free_.pop_back();
    *e = EffectTrackEntry();
  } else {
    // The pool owns entries through unique_ptr, so their addresses stay put when it grows.
    pool_.push_back(std::make_unique<EffectTrackEntry>());
    e = pool_.back().get();
  }
  e->animation_ = &data->animations[size_t(ai)];
  e->animIndex_ = ai;
  e->track_ = track;
  e->loop = loop;
  return e;
}

// Reports an entry's end once, however often it is called. The entry goes to retired_ and not
// straight to free_, because notes still point to it.
void EffectTracks::Retire(EffectTrackEntry* e) {
  if (!e || e->ended_) return;
  e->ended_ = true;
  notes_.push_back({Note::End, e, nullptr});
  retired_.push_back(e);
}

EffectTrackEntry* EffectTracks::SetAnimation(int track, const std::string& name, bool loop) {
  EffectTrackEntry* e = NewEntry(track, name, loop);
  // Checked before the track is touched, so a bad name leaves the current animation playing.
  if (!e) return nullptr;
  Track& tr = TrackAt(track);
  for (EffectTrackEntry* q : tr.queue) Retire(q);
  tr.queue.clear();
  Retire(tr.current);
  tr.current = e;
  // The callbacks wait for RunNotes, so the caller can still set onStart on the returned entry.
  // Queued entries that are dropped report an end without a start.
  notes_.push_back({Note::Start, e, nullptr});
  return e;
}

EffectTrackEntry* EffectTracks::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  // The clamp serves just this probe: track 40 looks at track 31, and NewEntry then rejects 40
  // with a warning.
  Track& probe = TrackAt(std::clamp(track, 0, 31));
  if (!probe.current && probe.queue.empty()) return SetAnimation(track, name, loop);
  EffectTrackEntry* e = NewEntry(track, name, loop);
  if (!e) return nullptr;
  Track& tr = TrackAt(track);
  const EffectTrackEntry* prev = tr.queue.empty() ? tr.current : tr.queue.back();
  // The delay counts in the previous entry's own time. A positive value is used as it is; zero or
  // less is taken from the previous duration, so after a 2 s animation 0 gives 2 s and -0.5 gives
  // 1.5 s. Behind a looping entry, 0 means one full pass.
  e->delay_ = std::max(0.0f, delay > 0 ? delay : prev->animation_->Duration() + delay);
  tr.queue.push_back(e);
  return e;
}

void EffectTracks::ClearTrack(int track) {
  if (track < 0 || track >= int(tracks_.size())) return;
  Track& tr = tracks_[size_t(track)];
  for (EffectTrackEntry* q : tr.queue) Retire(q);
  tr.queue.clear();
  Retire(tr.current);
  tr.current = nullptr;
}

void EffectTracks::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(int(i));
}

// Frees everything at once without end callbacks, unlike ClearTracks, and discards notes not yet
// delivered.
void EffectTracks::Reset() {
  for (Track& tr : tracks_) {
    for (EffectTrackEntry* q : tr.queue) free_.push_back(q);
    if (tr.current) free_.push_back(tr.current);
    tr.queue.clear();
    tr.current = nullptr;
  }
  for (EffectTrackEntry* r : retired_) free_.push_back(r);
  retired_.clear();
  notes_.clear();
}

EffectTrackEntry* EffectTracks::GetCurrent(int track) const {
  return track >= 0 && track < int(tracks_.size()) ? tracks_[size_t(track)].current : nullptr;
}

const std::shared_ptr<Sprite>& EffectTracks::currentSprite() const {
  static const std::shared_ptr<Sprite> none;
  // The highest track with frames wins; tracks that have just a clip are passed over.
  for (size_t i = tracks_.size(); i-- > 0;) {
    const EffectTrackEntry* e = tracks_[i].current;
    if (!e || e->animation_->frames.empty()) continue;
    int f = e->animation_->FrameAt(e->animationTime());
    return e->animation_->frames[size_t(f)];
  }
  return none;
}

void EffectTracks::Sample(EffectTrackEntry* e, GameObject* owner) {
  const EffectAnimation& a = *e->animation_;
  if (!a.clip || !owner) return;
  if (size_t(e->animIndex_) >= bindings_.size()) return;
  ClipBinding& b = bindings_[size_t(e->animIndex_)];
  b.Bind(a.clip.get(), owner);
  // The animation may last longer than its clip, so the time stops at the clip's end.
  b.Sample(std::min(e->animationTime(), a.clip->length()));
}

// Notes the events between from and to, then any completion, and poses the clip. No handler runs
// here.
void EffectTracks::Process(EffectTrackEntry* e, float from, float to, bool includeFrom, GameObject* owner) {
  const EffectAnimation& a = *e->animation_;
  const float dur = a.Duration();
  const WrapMode wrap = e->loop ? WrapMode::Loop : WrapMode::ClampForever;
  ForEachCrossedEvent(a.events, dur, wrap, from, to, includeFrom, [&](const EffectEvent& ev) {
    notes_.push_back({Note::Event, e, &ev});
    return true;
  });
  if (dur <= kAnimEpsilon) {
    // An animation of almost no length completes once, on its first step.
    if (includeFrom) notes_.push_back({Note::Complete, e, nullptr});
  } else if (e->loop) {
    // Counts the ends of passes crossed: for 0.5 s, going from 0.4 to 1.1 gives 2 - 0 = 2
    // completions. The loop below caps them at 1000 a step, so a huge step on a short animation
    // can't flood the list.
    long passes = long(std::floor((to + kAnimEpsilon) / dur)) - long(std::floor((from + kAnimEpsilon) / dur));
    for (long i = 0; i < std::min(passes, 1000L); ++i) notes_.push_back({Note::Complete, e, nullptr});
  } else if (from < dur - kAnimEpsilon && to >= dur - kAnimEpsilon) {
    notes_.push_back({Note::Complete, e, nullptr});
  }
  Sample(e, owner);
}

void EffectTracks::SyncData() {
  if (data == held_) return;
  // Entries point into the old set: drop them before it can go.
  Reset();
  // held_ keeps the set alive while entries and notes point into it.
  held_ = data;
  bindings_.clear();
  // One binding per animation, indexed by animIndex_.
  bindings_.resize(data ? data->animations.size() : 0);
}

bool EffectTracks::Update(float dt, GameObject* owner, std::shared_ptr<LifeToken> life) {
  SyncData();
  for (size_t ti = 0; ti < tracks_.size(); ++ti) {
    Track& tr = tracks_[ti];
    EffectTrackEntry* e = tr.current;
    if (!e) continue;
    float from = e->time_;
    bool fresh = e->fresh_;
    e->fresh_ = false;
    // A new entry's first update shows time 0 and fires the events there, without using up the
    // frame's time.
    if (!fresh) e->time_ += dt * timeScale * e->timeScale;
    // Queued entries take over once the current one has played as long as their delay.
    while (!tr.queue.empty() && e->time_ >= tr.queue.front()->delay_ - kAnimEpsilon) {
      EffectTrackEntry* next = tr.queue.front();
      const float carry = e->time_ - next->delay_;
      // With a delay of 1 and a time of 1.15, the old entry is played exactly to 1, so its later
      // events don't fire, and the next one starts with the 0.15 left over. The loop lets several
      // short entries pass in one update.
      e->time_ = next->delay_;
      Process(e, from, e->time_, fresh, owner);
      tr.queue.erase(tr.queue.begin());
      Retire(e);
      tr.current = next;
      notes_.push_back({Note::Start, next, nullptr});
      e = next;
      e->fresh_ = false;
      e->time_ = std::max(0.0f, carry);
      from = 0;
      fresh = true;
    }
    Process(e, from, e->time_, fresh, owner);
  }
  return RunNotes(life);
}

// Returns false when a handler destroyed the component.
bool EffectTracks::RunNotes(const std::shared_ptr<LifeToken>& life) {
  if (running_) return true;  // a callback's own changes are drained by the outer walk
  running_ = true;
  // The size is read again each time: a handler that calls SetAnimation adds end and start notes,
  // which this same walk delivers.
  for (size_t i = 0; i < notes_.size(); ++i) {
    // A copy, since notes added by a handler can reallocate the list.
    const Pending p = notes_[i];
    EffectTrackEntry* e = p.entry;
    // Copies: a callback may replace itself while it runs.
    auto call = [&](const auto& global, const auto& own) {
      // The handler shared by all tracks runs before the entry's own.
      for (const auto* slot : {&global, &own}) {
        if (!*slot) continue;
        auto f = *slot;
        if constexpr (std::is_invocable_v<decltype(f), EffectTrackEntry*, const EffectEvent&>) f(e, *p.event);
        else f(e);
        if (life && !life->object) return false;
      }
      return true;
    };
    bool alive = true;
    switch (p.note) {
      case Note::Start: alive = call(onStart, e->onStart); break;
      case Note::Event: alive = call(onEvent, e->onEvent); break;
      case Note::Complete: alive = call(onComplete, e->onComplete); break;
      case Note::End: alive = call(onEnd, e->onEnd); break;
    }
    // Leaves without touching members, which may have gone with the component.
    if (!alive) return false;
  }
  notes_.clear();
  // No note refers to the retired entries any more, so they can be reused.
  for (EffectTrackEntry* r : retired_) free_.push_back(r);
  retired_.clear();
  running_ = false;
  return true;
}

// ---- components -------------------------------------------------------------------------------

namespace {
template <class P>
void EnablePlayer(P* p, bool& registered) {
  if (auto* sys = AnimationSystem::Get()) {
    sys->Add(p);
    registered = true;
  }
  // Assigned on each enable, so the tracks use the set the component has now.
  p->state().data = p->effectData;
  if (!p->startingAnimation.empty()) p->SetAnimation(0, p->startingAnimation, p->startingLoop);
}
// The flag makes repeated calls harmless: disabling, OnDestroy and the destructor all come through
// here.
template <class P>
void DisablePlayer(P* p, bool& registered) {
  if (registered)
    if (auto* sys = AnimationSystem::Find()) sys->Remove(p);
  registered = false;
}
}  // namespace

EffectPlayer::~EffectPlayer() { DisablePlayer(this, registered_); }

EffectTrackEntry* EffectPlayer::SetAnimation(int track, const std::string& name, bool loop) {
  // Passes on a set changed since the last tick, so that the name is looked up in the new one.
  tracks_.data = effectData;
  return tracks_.SetAnimation(track, name, loop);
}

EffectTrackEntry* EffectPlayer::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  tracks_.data = effectData;
  return tracks_.AddAnimation(track, name, loop, delay);
}

void EffectPlayer::OnEnable() {
  SpriteRenderer::OnEnable();
  EnablePlayer(this, registered_);
}

void EffectPlayer::OnDisable() {
  SpriteRenderer::OnDisable();
  DisablePlayer(this, registered_);
  // Playback ends without callbacks, and enabling again begins with the starting animation.
  tracks_.Reset();
}

void EffectPlayer::OnDestroy() {
  DisablePlayer(this, registered_);
  SpriteRenderer::OnDestroy();
}

// Ignores the unscaled time, so the effect follows the game's time scale.
void EffectPlayer::TickAnimation(float dt, float) {
  if (tracks_.data != effectData) tracks_.data = effectData;
  tracks_.timeScale = timeScale;
  if (!tracks_.Update(dt, gameObject(), life())) return;
  const std::shared_ptr<Sprite>& s = tracks_.currentSprite();
  // A null result leaves the last sprite showing, for instance when no track is playing.
  if (s && s != sprite) sprite = s;
}

UIEffectPlayer::~UIEffectPlayer() { DisablePlayer(this, registered_); }

EffectTrackEntry* UIEffectPlayer::SetAnimation(int track, const std::string& name, bool loop) {
  tracks_.data = effectData;
  return tracks_.SetAnimation(track, name, loop);
}

EffectTrackEntry* UIEffectPlayer::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  tracks_.data = effectData;
  return tracks_.AddAnimation(track, name, loop, delay);
}

void UIEffectPlayer::OnEnable() {
  Image::OnEnable();
  EnablePlayer(this, registered_);
}

void UIEffectPlayer::OnDisable() {
  Image::OnDisable();
  DisablePlayer(this, registered_);
  tracks_.Reset();
}

void UIEffectPlayer::OnDestroy() {
  DisablePlayer(this, registered_);
  Image::OnDestroy();
}

// The same steps as EffectPlayer, but the sprite is changed through the image's setter.
void UIEffectPlayer::TickAnimation(float dt, float) {
  if (tracks_.data != effectData) tracks_.data = effectData;
  tracks_.timeScale = timeScale;
  if (!tracks_.Update(dt, gameObject(), life())) return;
  const std::shared_ptr<Sprite>& s = tracks_.currentSprite();
  if (s && s != sprite()) set_sprite(s);
}

}  // namespace eng
