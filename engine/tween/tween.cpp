/*
 * Moves tweens along a timeline measured in seconds after their delay. Each frame
 * TweenManager::Update passes dt to Advance, which starts a tween once its delay has run out and
 * gives the new position to MovePlayhead; that walks the loops crossed, showing values through
 * RenderSpan and firing callbacks. A sequence is itself a tween whose RenderSpan turns eased
 * progress into a local time and moves its children with SeekFromParent. Killing only sets a flag:
 * Compact removes and releases dead tweens once no walk over the list is running.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
TweenManager* gTweens = nullptr;

// A tween far behind (huge dt, tiny loops) skips the loops in between instead of walking each one.
constexpr int kMaxCyclesWalked = 1000;

// Calling an empty std::function throws, so unset callbacks are skipped here. A callback may kill
// its own tween, hence the `killed` checks after most calls.
inline void Fire(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

namespace detail {

void LogTweenWarning(const char* msg) { Log::Warning(std::string("tween: ") + msg); }

TweenCore::TweenCore() = default;
TweenCore::~TweenCore() = default;

// Zero length is tested before infinite loops: a zero-length tween set to loop forever has length
// 0 and finishes at once, in line with Infinite().
double TweenCore::FullDuration() const {
  if (duration <= 0) return 0;
  int l = Loops();
  if (l < 0) return std::numeric_limits<double>::infinity();
  return double(duration) * double(l);
}

// Delay 0.5, duration 2 and 3 loops give 6.5.
float TweenCore::SpanInSequence() const {
  int l = Loops() < 0 ? 1 : Loops();
  return delay + duration * float(l);
}

// With duration 0.5 and 3 loops, position 0.7 is in loop 1. Position 1.5 would be loop 3 and is
// held at 2, so the end of the timeline shows the end of the last loop, not the start of one that
// does not exist.
int TweenCore::CycleAt(double pos) const {
  int l = Loops();
  // A zero-length tween is in its last loop from the start, so an even yoyo count still ends on
  // the start value.
  if (duration <= 0) return l < 0 ? 0 : l - 1;
  // A position a hair before a loop boundary counts as the next loop's start, so float steps that sum
  // to a boundary land on it.
  double k = std::floor((pos + kTimeEpsilon) / double(duration));
  // Written as a negation so that NaN also ends up in loop 0.
  if (!(k > 0)) return 0;
  if (l > 0 && k > double(l - 1)) return l - 1;
  // Capped first, because converting a double beyond the range of int is undefined.
  return k > 1e9 ? 1000000000 : int(k);
}

// Yoyo mirrors the time before easing, so an odd loop retraces the same curve: a quarter into loop
// 1, t is 0.75. With zero duration t counts as 1 before mirroring. Custom ease without a curve
// gives plain linear progress.
float TweenCore::Eased(int cycle, float p) const {
  float t = duration > 0 ? Mathf::Clamp01(p / duration) : 1.0f;
  if (loopType == LoopType::Yoyo && (cycle & 1)) t = 1.0f - t;
  if (ease == Ease::Custom) return customEase ? customEase(t) : t;
  return Easing::Evaluate(ease, t, overshoot, period);
}

TweenCore* TweenCore::Root() {
  TweenCore* r = this;
  while (r->parent) r = r->parent;
  return r;
}

// A sequence stores a child's span when the child is added, so a later change of delay or loops
// would no longer match the stored end time.
bool TweenCore::CanSetTiming(const char* what) const {
  if (parent) {
    Log::Warning(std::string("tween: ") + what + " ignored on a tween already inside a sequence");
    return false;
  }
  if (started) {
    Log::Warning(std::string("tween: ") + what + " ignored on a tween that has started");
    return false;
  }
  return true;
}

void TweenCore::ApplyFrom(bool) { LogTweenWarning("From() is only supported by value tweens"); }

// False means either that the target is gone or that onStart killed the tween; callers tell them
// apart by `killed`. `started` is set before onStart fires, so a callback that moves the tween
// does not start it a second time.
bool TweenCore::EnsureStarted(bool silent) {
  if (started) return true;
  if (!Startup()) return false;
  started = true;
  if (!silent) Fire(onStart);
  return !killed;
}

// Duration 1, 3 loops, moving from 0.8 to 2.3: loop 0 is shown at its end, then loop 1 at its end,
// each followed by onStepComplete, then loop 2 at 0.3 with a single onUpdate. Returns false only
// when a target is gone and the tween is not yet killed; a tween killed on the way returns true,
// as there is nothing left for the caller to do.
bool TweenCore::MovePlayhead(double to, bool silent) {
  const double full = FullDuration();
  // The negated test sends NaN to 0 as well as negative positions.
  if (!(to > 0)) to = 0;
  // Summed frame times may stop a hair short of the end; snapping lets the tween finish in this
  // step.
  if (to >= full - kTimeEpsilon) to = full;
  // `rendered` forces the first move to show a value even when it stays at position 0.
  if (rendered && to == position) return true;
  const double from = position;
  const double d = duration;
  const int kFrom = CycleAt(from), kTo = CycleAt(to);
  int k = kFrom;
  float p = float(from - double(k) * d);
  if (to >= from) {
    // Going from loop 0 to loop 5000 resumes at loop 4999, so onStepComplete fires for one
    // boundary instead of 5000.
    if (kTo - k > kMaxCyclesWalked) {
      k = kTo - 1;
      p = 0;
    }
    while (k < kTo) {
      // Set before rendering and callbacks, so a callback that reads the elapsed time sees the
      // loop boundary.
      position = double(k + 1) * d;
      if (!RenderSpan(k, p, float(d), silent)) return killed;
      if (killed) return true;
      if (!silent) {
        Fire(onStepComplete);
        if (killed) return true;
      }
      ++k;
      p = 0;
      BeginCycle(k, true);
      if (killed) return true;
    }
  } else {
    if (k - kTo > kMaxCyclesWalked) {
      k = kTo + 1;
      p = float(d);
    }
    // Going backwards shows each loop at its start and fires no onStepComplete.
    while (k > kTo) {
      position = double(k) * d;
      if (!RenderSpan(k, p, 0, silent)) return killed;
      if (killed) return true;
      --k;
      p = float(d);
      BeginCycle(k, false);
      if (killed) return true;
    }
  }
  position = to;
  if (!RenderSpan(kTo, p, float(to - double(kTo) * d), silent)) return killed;
  rendered = true;
  if (killed) return true;
  if (!silent) {
    Fire(onUpdate);
    if (killed) return true;
  }
  const bool done = !Infinite() && to >= full;
  // CycleAt never goes past the last loop, so the walk above leaves out the final boundary and its
  // onStepComplete fires here. The `complete` flag keeps both callbacks from firing again while
  // the tween rests at its end.
  if (done && !complete) {
    complete = true;
    if (!silent) {
      Fire(onStepComplete);
      if (killed) return true;
      Fire(onComplete);
    }
  } else if (!done) {
    // Moving back from the end lets the tween complete again later.
    complete = false;
  }
  return true;
}

// Before its delay has passed, a child that has already been shown goes back to its start, while
// one that has not started is left alone, so its start value is not captured early.
bool TweenCore::SeekFromParent(double t, bool silent) {
  if (t < double(delay)) {
    if (started && rendered) return MovePlayhead(0, silent);
    return true;
  }
  if (!started) {
    // Silent moves are resets. Starting a child here would capture values and skip its onStart.
    if (silent) return true;
    if (!EnsureStarted(false)) return killed;
  }
  return MovePlayhead(t - double(delay), silent);
}

void TweenCore::Advance(float dt) {
  if (delayLeft > 0) {
    delayLeft -= dt;
    if (delayLeft > kTimeEpsilon) return;
    // Time left over from the delay goes into play: with 0.1 left and dt 0.25, the tween advances
    // by 0.15. The max covers a remainder within the epsilon, which is still slightly positive.
    dt = std::max(0.0f, -delayLeft);
    delayLeft = 0;
  }
  // A failure without `killed` means the target is gone, so the tween dies here.
  if (!EnsureStarted(false) || !MovePlayhead(position + double(dt), false)) {
    if (!killed) Kill(false);
    return;
  }
  if (complete && autoKill && !killed) Kill(false);
}

void TweenCore::Play() {
  if (!killed && !parent) playing = true;
}

void TweenCore::Pause() {
  if (!killed && !parent) playing = false;
}

// `started` stays set, so a restarted tween keeps its captured start values and does not fire
// onStart again. Clearing forcedLoops makes an infinite tween that was completed loop forever
// again.
void TweenCore::Restart(bool includeDelay) {
  if (killed || parent) return;
  forcedLoops = 0;
  if (started) RewindToStart();
  position = 0;
  rendered = false;
  complete = false;
  delayLeft = includeDelay ? delay : 0.0f;
  playing = true;
}

void TweenCore::Rewind() {
  Restart(true);
  if (!killed && !parent) playing = false;
}

void TweenCore::Goto(float t, bool andPlay) {
  if (killed || parent) return;
  delayLeft = 0;
  // Goto skips any delay left and starts the tween if needed, so onStart can fire from here.
  if (!EnsureStarted(false) || !MovePlayhead(std::max(0.0f, t), false)) {
    if (!killed) Kill(false);
    return;
  }
  if (killed) return;
  playing = andPlay;
  if (complete && autoKill) Kill(false);
}

void TweenCore::Complete() {
  if (killed || parent || complete) return;
  // Must come before FullDuration, which is infinite until then. With duration 2 at position 5 the
  // current loop is 2, so forcedLoops becomes 3 and the end is at 6.
  if (Infinite()) forcedLoops = CycleAt(position) + 1;
  delayLeft = 0;
  if (!EnsureStarted(false) || !MovePlayhead(FullDuration(), false)) {
    if (!killed) Kill(false);
    return;
  }
  if (!killed && complete && autoKill) Kill(false);
}

void TweenCore::Kill(bool completeFirst) {
  if (killed) return;
  if (parent) {
    LogTweenWarning("Kill ignored on a tween inside a sequence (kill the sequence)");
    return;
  }
  if (completeFirst) {
    Complete();
    // Complete may already have killed the tween through autoKill, and onKill has then fired.
    if (killed) return;
  }
  MarkKilled();
}

// The flag is set before onKill, so a callback that kills the tween again returns at once.
// Callbacks and captures stay until Release.
void TweenCore::MarkKilled() {
  if (killed) return;
  killed = true;
  playing = false;
  Fire(onKill);
}

void TweenCore::SetLinkObject(GameObject* go, LinkBehaviour behaviour) {
  link = go;
  // Remembers that a link was set: once the object is destroyed the link reads as null, and
  // CheckLink then kills the tween.
  hasLink = go != nullptr;
  linkBehaviour = behaviour;
  linkActive = true;  // an object already inactive gets its disable behaviour at the next update
}

bool TweenCore::CheckLink() {
  GameObject* go = link.get();
  if (!go) {
    Kill(false);
    return false;
  }
  const bool active = go->activeInHierarchy();
  // Behaviours run only when the active state changes, not in each frame the object stays
  // disabled.
  if (active == linkActive) return true;
  linkActive = active;
  if (!active) {
    switch (linkBehaviour) {
      case LinkBehaviour::KillOnDisable: Kill(false); break;
      case LinkBehaviour::CompleteOnDisable: Complete(); break;
      case LinkBehaviour::CompleteAndKillOnDisable: Kill(true); break;
      case LinkBehaviour::PauseOnDisable:
      case LinkBehaviour::PauseOnDisablePlayOnEnable:
      case LinkBehaviour::PauseOnDisableRestartOnEnable: Pause(); break;
      case LinkBehaviour::RewindOnDisable: Rewind(); break;
      case LinkBehaviour::RewindAndKillOnDisable:
        Rewind();
        Kill(false);
        break;
      default: break;
    }
  } else {
    switch (linkBehaviour) {
      case LinkBehaviour::PauseOnDisablePlayOnEnable:
      case LinkBehaviour::PlayOnEnable: Play(); break;
      case LinkBehaviour::PauseOnDisableRestartOnEnable:
      case LinkBehaviour::RestartOnEnable: Restart(true); break;
      default: break;
    }
  }
  return !killed;
}

// Handles may keep the core alive long after this, so it drops the captures rather than leaving
// them to the destructor.
void TweenCore::Release() {
  if (released) return;
  released = true;
  onStart = nullptr;
  onUpdate = nullptr;
  onStepComplete = nullptr;
  onComplete = nullptr;
  onKill = nullptr;
  customEase = nullptr;
  link.reset();
}

// ---- kinds without values ------------------------------------------------------------------------

namespace {

/// Nothing to show: delayed calls.
class EmptyTween final : public TweenCore {
 public:
  bool RenderSpan(int, float, float, bool) override { return true; }
};

// Plays its children by moving them through sequence time. A child's delay is part of its span,
// and its own autoKill is not applied, since only Advance, Goto and Complete act on that.
class SequenceCore final : public TweenCore {
 public:
  struct Item {
    float start = 0, end = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
  };
  // In order of adding, not sorted by start time; Prepend alone puts its item in front. Children
  // are moved in this order.
  std::vector<Item> items;
  float lastInsert = 0;
  float lastLocal = -1;  // sequence time shown last; -1 before the start, so callbacks at 0 fire

  bool IsSequence() const override { return true; }

  bool CanAdd() const {
    if (killed) return false;
    if (started || rendered) {
      LogTweenWarning("cannot add to a sequence that has started");
      return false;
    }
    if (parent) {
      LogTweenWarning("cannot add to a sequence that is already inside another sequence");
      return false;
    }
    return true;
  }

  // Loops are changed only after every other check has passed, so a refused tween is left as it
  // was.
  bool Adoptable(const std::shared_ptr<TweenCore>& t) {
    if (!t) {
      LogTweenWarning("an empty tween was added to a sequence; ignored");
      return false;
    }
    if (t->killed) {
      LogTweenWarning("a dead tween was added to a sequence; ignored");
      return false;
    }
    if (t->parent) {
      LogTweenWarning("a tween can be inside one sequence only; ignored");
      return false;
    }
    if (t->started || t->rendered) {
      LogTweenWarning("a tween that has started cannot be added to a sequence; ignored");
      return false;
    }
    for (TweenCore* c = this; c; c = c->parent)
      if (c == t.get()) {
        LogTweenWarning("a sequence cannot contain itself; ignored");
        return false;
      }
    if (t->loops < 0) {
      LogTweenWarning("infinite loops inside a sequence play once");
      t->loops = 1;
    }
    return true;
  }

  void AddTween(float at, const std::shared_ptr<TweenCore>& t) {
    at = std::max(0.0f, at);
    // From here on Update skips the tween and Compact drops the manager's reference, so the item's
    // shared_ptr is what keeps it alive for the sequence.
    t->parent = this;
    t->playing = true;
    float span = t->SpanInSequence();
    items.push_back(Item{at, at + span, t, {}});
    // Inserting a span of 2 at 0.5 into a sequence of length 1 makes it 2.5 long; a shorter insert
    // leaves the length alone.
    duration = std::max(duration, at + span);
    lastInsert = at;
  }

  void AddCallback(float at, std::function<void()> f) {
    at = std::max(0.0f, at);
    // An empty callback adds no item but still extends the sequence and moves the point that Join
    // uses.
    if (f) items.push_back(Item{at, at, nullptr, std::move(f)});
    duration = std::max(duration, at);
    lastInsert = at;
  }

  void Shift(float by) {
    for (Item& it : items) {
      it.start += by;
      it.end += by;
    }
    duration += by;
    lastInsert += by;
  }

  bool RenderSpan(int cycle, float, float toP, bool silent) override {
    // Clamped because an overshooting ease can leave the timeline: eased 1.1 with duration 2 would
    // be 2.2 and is held at 2.
    float local = duration > 0 ? Mathf::Clamp(Eased(cycle, toP) * duration, 0.0f, duration) : 0.0f;
    return RenderLocal(local, silent);
  }

  // Shows sequence time `to`, coming from lastLocal: children whose span was touched are moved
  // (in order going forwards, in reverse going backwards) and callbacks crossed are fired.
  bool RenderLocal(float to, bool silent) {
    const float from = lastLocal;
    // Stored before children and callbacks run, so a callback that moves the sequence again
    // continues from the new time.
    lastLocal = to;
    if (to >= from) {
      for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (it.tween) {
          if (from < it.end && to >= it.start) {
            // The time is capped at the child's end so that it lands exactly there: for a child at
            // 1 to 2, a step from 0.8 to 2.5 seeks it to 1, its full span.
            bool ok = it.tween->SeekFromParent(double(std::min(to, it.end) - it.start), silent);
            if (killed) return true;
            if (!ok) return false;
          }
        } else if (!silent && from < it.start && it.start <= to) {
          // The previous time is excluded and the new one included, so a callback lying exactly on
          // a frame's time fires once, not again in the next frame.
          Fire(it.callback);
          if (killed) return true;
        }
      }
    } else {
      // Reverse order lets the earliest child write last when several drive the same value, which
      // restores the oldest start value.
      for (size_t i = items.size(); i-- > 0;) {
        Item& it = items[i];
        if (it.tween) {
          if (from > it.start && to <= it.end) {
            bool ok = it.tween->SeekFromParent(double(std::max(to, it.start) - it.start), silent);
            if (killed) return true;
            if (!ok) return false;
          }
        } else if (!silent && to <= it.start && it.start < from) {
          Fire(it.callback);
          if (killed) return true;
        }
      }
    }
    return true;
  }

  void BeginCycle(int, bool forward) override {
    // A yoyo loop begins where the last one ended, so the children need no reset.
    if (loopType == LoopType::Yoyo) return;
    if (forward) {
      RenderLocal(0, true);  // children back to their start values for the next loop
      // Lets callbacks at time 0 fire again in the new loop.
      lastLocal = -1;
    } else {
      if (lastLocal < 0) lastLocal = 0;
      RenderLocal(duration, true);
    }
  }

  void RewindToStart() override {
    if (lastLocal > 0) RenderLocal(0, true);
    lastLocal = -1;
  }

  void MarkKilled() override {
    if (killed) return;
    killed = true;
    playing = false;
    // Uses MarkKilled because Kill refuses nested tweens. The children's onKill runs before that
    // of the sequence.
    for (Item& it : items)
      if (it.tween) it.tween->MarkKilled();
    Fire(onKill);
  }

  void Release() override {
    if (released) return;
    TweenCore::Release();
    for (Item& it : items)
      if (it.tween) it.tween->Release();
    items.clear();
  }
};

// A null result turns the building calls below into no-ops that still return the handle.
SequenceCore* EditableSequence(const std::shared_ptr<TweenCore>& c) {
  if (!c || c->killed || !c->IsSequence()) return nullptr;
  auto* s = static_cast<SequenceCore*>(c.get());
  return s->CanAdd() ? s : nullptr;
}

}  // namespace

bool RegisterTween(const std::shared_ptr<TweenCore>& core) {
  if (!gTweens) {
    Log::Error("tween: created with no engine running; ignored");
    return false;
  }
  gTweens->Add(core);
  return true;
}

}  // namespace detail

// ---- Sequence ----------------------------------------------------------------------------------

Sequence Sequence::Append(const Tween& t) const {
  if (auto* s = detail::EditableSequence(core_))
    if (s->Adoptable(t.core())) s->AddTween(s->duration, t.core());
  return *this;
}

Sequence Sequence::Prepend(const Tween& t) const {
  if (auto* s = detail::EditableSequence(core_))
    if (s->Adoptable(t.core())) {
      // Prepending a span of 0.5 to a single item at 0 to 1 moves that item to 0.5 to 1.5 and puts
      // the new one at 0 to 0.5. The rotate then brings it from the back of the list to the front,
      // so it is also moved first.
      s->Shift(t.core()->SpanInSequence());
      s->AddTween(0, t.core());
      std::rotate(s->items.begin(), s->items.end() - 1, s->items.end());
    }
  return *this;
}

Sequence Sequence::Join(const Tween& t) const {
  if (auto* s = detail::EditableSequence(core_))
    if (s->Adoptable(t.core())) s->AddTween(s->lastInsert, t.core());
  return *this;
}

Sequence Sequence::Insert(float atSeconds, const Tween& t) const {
  if (auto* s = detail::EditableSequence(core_))
    if (s->Adoptable(t.core())) s->AddTween(atSeconds, t.core());
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  // lastInsert stays put, so a Join after an interval still starts with the item added before it.
  if (auto* s = detail::EditableSequence(core_)) s->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (auto* s = detail::EditableSequence(core_)) s->Shift(std::max(0.0f, seconds));
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> f) const {
  if (auto* s = detail::EditableSequence(core_)) s->AddCallback(s->duration, std::move(f));
  return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> f) const {
  if (auto* s = detail::EditableSequence(core_)) s->AddCallback(atSeconds, std::move(f));
  return *this;
}

// ---- manager -------------------------------------------------------------------------------------

TweenManager::TweenManager() { gTweens = this; }

TweenManager::~TweenManager() {
  if (gTweens == this) gTweens = nullptr;
  // No callbacks at shutdown; releasing breaks cycles through handles captured in callbacks.
  std::vector<std::shared_ptr<detail::TweenCore>> all;
  all.swap(tweens_);
  for (auto& c : all) {
    // Children are released by their sequence.
    if (c->parent) continue;
    c->killed = true;
    c->playing = false;
    c->Release();
  }
}

// Valid only while a manager exists; HasCurrent tells.
TweenManager& TweenManager::Current() { return *gTweens; }
bool TweenManager::HasCurrent() { return gTweens != nullptr; }

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  // The negated test also catches NaN.
  if (!(core->duration >= 0)) {
    Log::Warning("tween: a negative or invalid duration counts as 0");
    core->duration = 0;
  }
  // These overwrite whatever the core held, so options must be set after registration.
  core->ease = defaults.ease;
  core->overshoot = defaults.overshootOrAmplitude;
  core->period = defaults.period;
  core->autoKill = defaults.autoKill;
  core->loopType = defaults.loopType;
  core->createdFrame = Time::frameCount();
  tweens_.push_back(std::move(core));
}

void TweenManager::Update(float dt, float unscaledDt) {
  const int frame = Time::frameCount();
  // Holds off Compact while the list is being walked, including when a callback calls something
  // that ends in Compact.
  ++depth_;
  // Index loop: callbacks may create tweens (appended, first updated next frame) or kill any.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // A raw pointer, not a reference to the list slot: a callback that creates a tween may
    // reallocate the vector, while the core itself stays put.
    detail::TweenCore* c = tweens_[i].get();
    if (c->killed || c->parent || c->createdFrame == frame) continue;
    if (c->hasLink && !c->CheckLink()) continue;
    if (!c->TargetAlive()) {
      c->Kill(false);
      continue;
    }
    if (!c->playing || c->complete) continue;
    c->Advance(c->ignoreTimeScale ? unscaledDt : dt);
  }
  --depth_;
  Compact();
}

void TweenManager::Compact() {
  // Releasing captures can lead back here through Tweens calls; the flag stops a nested pass from
  // touching the graveyard in use.
  if (depth_ > 0 || compacting_) return;
  compacting_ = true;
  size_t w = 0;
  for (size_t r = 0; r < tweens_.size(); ++r) {
    std::shared_ptr<detail::TweenCore>& c = tweens_[r];
    if (c->killed && !c->parent) {
      // With a killed tween, a nested one and a live one in the list, the first goes to the
      // graveyard, the second loses this reference and the third moves to slot 0, leaving a size
      // of 1. Creation order is kept.
      graveyard_.push_back(std::move(c));
    } else if (c->killed || c->parent) {
      c.reset();  // owned by its sequence
    } else {
      if (w != r) tweens_[w] = std::move(c);
      ++w;
    }
  }
  tweens_.resize(w);
  // Released only now that the list is consistent: freeing captures may run arbitrary destructors.
  for (size_t i = 0; i < graveyard_.size(); ++i) graveyard_[i]->Release();
  graveyard_.clear();
  compacting_ = false;
}

// Paused tweens and finished ones without autoKill count as live.
int TweenManager::liveCount() const {
  int n = 0;
  for (const auto& c : tweens_)
    if (!c->killed && !c->parent) ++n;
  return n;
}

// ---- static helpers ------------------------------------------------------------------------------

namespace Tweens {

Sequence NewSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  if (!detail::RegisterTween(core)) return Sequence();
  // Set after registration, which has just applied the default ease.
  core->ease = Ease::Linear;
  return Sequence(core);
}

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  auto core = std::make_shared<detail::EmptyTween>();
  if (!detail::RegisterTween(core)) return Tween();
  core->ease = Ease::Linear;
  // The duration stays 0, so the first step after the delay already reaches the end and fires
  // onComplete. Even with no delay, the call waits for an update in a later frame.
  core->delay = core->delayLeft = std::max(0.0f, delay);
  core->ignoreTimeScale = ignoreTimeScale;
  core->onComplete = std::move(callback);
  return Tween(core);
}

int Kill(const void* target, bool complete) {
  // Tweens without a target hold null, so a null argument must not match them all.
  if (!target || !gTweens) return 0;
  return gTweens->ForEachLive([&](detail::TweenCore* c) {
    if (c->target != target) return false;
    c->Kill(complete);
    return true;
  });
}

int Complete(const void* target) {
  if (!target || !gTweens) return 0;
  return gTweens->ForEachLive([&](detail::TweenCore* c) {
    if (c->target != target || c->complete) return false;
    c->Complete();
    return true;
  });
}

int Pause(const void* target) {
  if (!target || !gTweens) return 0;
  return gTweens->ForEachLive([&](detail::TweenCore* c) {
    if (c->target != target || !c->playing) return false;
    c->Pause();
    return true;
  });
}

int Play(const void* target) {
  if (!target || !gTweens) return 0;
  return gTweens->ForEachLive([&](detail::TweenCore* c) {
    if (c->target != target || c->playing) return false;
    c->Play();
    return true;
  });
}

int KillAll(bool complete) {
  if (!gTweens) return 0;
  return gTweens->ForEachLive([&](detail::TweenCore* c) {
    c->Kill(complete);
    return true;
  });
}

bool IsTweening(const void* target) {
  if (!target || !gTweens) return false;
  // Changes nothing and only counts matches; a paused tween also counts.
  return gTweens->ForEachLive([&](detail::TweenCore* c) { return c->target == target; }) > 0;
}

int ActiveCount() { return gTweens ? gTweens->liveCount() : 0; }

TweenDefaults& Defaults() {
  // Settings made here while no manager exists are not carried over to one created later.
  static TweenDefaults fallback;
  return gTweens ? gTweens->defaults : fallback;
}

void SetDefaultEase(Ease ease, float overshootOrAmplitude, float period) {
  TweenDefaults& d = Defaults();
  d.ease = ease;
  d.overshootOrAmplitude = overshootOrAmplitude;
  d.period = period;
}

}  // namespace Tweens

// ---- value tweens of plain values ----------------------------------------------------------------

Tween DoValue(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  // These tweens have no target, so Tweens::Kill and its siblings find them only after SetTarget.
  return To<float>(std::move(getter), std::move(setter), end, duration);
}
Tween DoValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
  return To<Vector2>(std::move(getter), std::move(setter), end, duration);
}
Tween DoValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
  return To<Vector3>(std::move(getter), std::move(setter), end, duration);
}
Tween DoValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return To<Color>(std::move(getter), std::move(setter), end, duration);
}

Tween DoAlpha(std::function<float()> getter, std::function<void(float)> setter, float endAlpha, float duration) {
  return detail::MakeValueTween<float>(detail::AlphaFunctionAccess{std::move(getter), std::move(setter)}, endAlpha,
                                       duration, nullptr);
}

Tween DoColorAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                   float duration) {
  // Tweens a single float; each write puts it into the colour just read, so another tween can
  // change the other channels at the same time.
  return detail::MakeValueTween<float>(detail::ColorAlphaFunctionAccess{std::move(getter), std::move(setter)},
                                       endAlpha, duration, nullptr);
}

}  // namespace eng
