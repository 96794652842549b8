// Tweens: timed interpolation of values with easing, delays, loops, sequences and callbacks.
//
//   DoMove(block->transform(), snapped, 0.2f).OnComplete([this] { OnSnapped(); });
//   Sequence s = Tweens::NewSequence();
//   s.Append(DoPath(t, {s0, m, e}, 0.4f).SetEase(Ease::InOutSine))
//    .Join(DoScale(t, 0.01f, 0.4f).SetEase(Ease::InBack))
//    .Insert(0.1f, DoRotateQuaternion(t, turn, 0.3f))
//    .OnComplete([] { ... });
//
// A Tween is a shared handle: copy it freely; once the tween is killed (or finished, with auto-kill
// on, the default) every call on it does nothing and every query reads as inactive. Tweens run on the
// main thread, advanced once per frame by the TweenManager after routines, in creation order. A tween
// starts counting at the first update after the frame in which it was created; values are captured
// when it starts (after its delay), so chained tweens pick up where the previous one left off.
// Tweens of engine objects (transforms, components) are killed when their object is destroyed.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/routine/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/path.h"

namespace eng {

class GameObject;
class Transform;

enum class LoopType : uint8_t {
  /// Every loop plays from the start value to the end value.
  Restart,
  /// Odd loops play backwards (start -> end -> start ...).
  Yoyo,
  /// Every loop continues from where the previous one ended (sequences loop like Restart).
  Incremental,
};

/// What a tween does when the object it is linked to (SetLink) is disabled or enabled. Whatever
/// the behaviour, the tween is killed once the object is destroyed.
enum class LinkBehaviour : uint8_t {
  KillOnDestroy,
  KillOnDisable,
  /// Completes (OnComplete runs); with auto-kill on the tween then dies.
  CompleteOnDisable,
  CompleteAndKillOnDisable,
  PauseOnDisable,
  PauseOnDisablePlayOnEnable,
  PauseOnDisableRestartOnEnable,
  PlayOnEnable,
  RestartOnEnable,
  RewindOnDisable,
  RewindAndKillOnDisable,
};

enum class RotateMode : uint8_t {
  /// Each Euler angle takes the shorter way (never more than 180 degrees per axis).
  Fast,
  /// The Euler angles are interpolated as given, so 0 -> 360 is one full turn.
  FastBeyond360,
};

class Tween;
class Sequence;
class TweenManager;

namespace detail {

inline constexpr float kTimeEpsilon = 1e-5f;

/// Shared state and timeline of every tween kind. Game code uses the Tween and Sequence handles.
class TweenCore {
 public:
  TweenCore();
  virtual ~TweenCore();
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // ---- settings ----
  float delay = 0;
  float duration = 0;  // one loop
  int loops = 1;       // -1: infinite
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = Easing::kDefaultOvershoot;
  float period = 0;
  EaseFunction customEase;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool relative = false;
  const void* target = nullptr;
  Ref<GameObject> link;
  LinkBehaviour linkBehaviour = LinkBehaviour::KillOnDestroy;
  bool hasLink = false;
  bool linkActive = true;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // ---- state ----
  double position = 0;  // seconds played after the delay, all loops
  float delayLeft = 0;
  int forcedLoops = 0;  // an infinite tween being completed ends after this many loops
  int createdFrame = 0;
  bool playing = true;
  bool started = false;
  bool rendered = false;
  bool complete = false;
  bool killed = false;
  bool released = false;
  TweenCore* parent = nullptr;  // the sequence holding this tween

  // ---- timeline ----
  int Loops() const { return forcedLoops > 0 ? forcedLoops : loops; }
  bool Infinite() const { return Loops() < 0 && duration > 0; }
  /// Seconds of all loops, delay excluded (infinity for infinite loops).
  double FullDuration() const;
  /// Seconds this tween spans inside a sequence: delay plus all loops (infinite counts as one).
  float SpanInSequence() const;
  int CycleAt(double pos) const;
  /// Eased progress of loop `cycle` at `p` seconds into it, yoyo loops mirrored.
  float Eased(int cycle, float p) const;

  // ---- control (top-level tweens; nested ones follow their sequence) ----
  void Advance(float dt);
  void Play();
  void Pause();
  void Restart(bool includeDelay);
  void Rewind();
  void Goto(float t, bool andPlay);
  void Complete();
  void Kill(bool complete);
  /// Applies the link behaviour; false when the tween died or must not advance this frame.
  bool CheckLink();
  void SetLinkObject(GameObject* go, LinkBehaviour behaviour);
  bool IsRoot() const { return parent == nullptr; }
  TweenCore* Root();
  bool CanSetTiming(const char* what) const;

  /// Moves a nested tween to `t` seconds of its span (delay included). False when a target died.
  bool SeekFromParent(double t, bool silent);
  /// Moves the play head to `to` (clamped to the timeline), rendering and firing callbacks.
  /// False when a target died.
  bool MovePlayhead(double to, bool silent);
  bool EnsureStarted(bool silent);
  virtual void MarkKilled();
  /// Frees callbacks, targets and children (breaks reference cycles through captured handles).
  virtual void Release();

  // ---- per kind ----
  /// Captures start values; false when the target is gone.
  virtual bool Startup() { return true; }
  /// Shows loop `cycle` at `toP` seconds into it, coming from `fromP`. False when the target is gone.
  virtual bool RenderSpan(int cycle, float fromP, float toP, bool silent) = 0;
  /// Entering loop `cycle` from the neighbouring one (sequences reset their children).
  virtual void BeginCycle(int /*cycle*/, bool /*forward*/) {}
  /// Shows the start state without callbacks.
  virtual void RewindToStart() {}
  virtual bool TargetAlive() const { return true; }
  virtual void ApplyFrom(bool isRelative);
  virtual bool IsSequence() const { return false; }
};

/// Registers a new tween with the running manager (defaults, creation frame). False without one.
bool RegisterTween(const std::shared_ptr<TweenCore>& core);
void LogTweenWarning(const char* msg);

// ---- value arithmetic --------------------------------------------------------------------------

template <class T>
struct TweenMath {
  static T Lerp(const T& a, const T& b, float t) {
    if constexpr (std::is_floating_point_v<T>) {
      return a + (b - a) * t;
    } else if constexpr (std::is_integral_v<T>) {
      return T(std::lround(double(a) + (double(b) - double(a)) * double(t)));
    } else if constexpr (requires { T::LerpUnclamped(a, b, t); }) {
      return T::LerpUnclamped(a, b, t);
    } else if constexpr (requires { T(a + (b - a) * t); }) {
      return T(a + (b - a) * t);
    } else {
      return T::Lerp(a, b, t);
    }
  }
  static constexpr bool kAdditive = requires(const T& a, const T& b) {
    T(a + b);
    T(a - b);
  };
  /// Incremental loops need the change to be scalable too.
  static constexpr bool kIncremental =
      kAdditive && (std::is_arithmetic_v<T> || requires(const T& a, float s) { T(a * s); });
  static T Add(const T& a, const T& b) {
    if constexpr (kAdditive) return T(a + b);
    else return b;
  }
  /// (end - start) * times.
  static T Offset(const T& start, const T& end, int times) {
    if constexpr (std::is_arithmetic_v<T>) return T((end - start) * times);
    else if constexpr (kIncremental) return T(T(end - start) * float(times));
    else return T{};
  }
};

template <>
struct TweenMath<Quaternion> {
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return Quaternion::SlerpUnclamped(a, b, t);
  }
  static constexpr bool kAdditive = false;
  static constexpr bool kIncremental = false;
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
  static Quaternion Offset(const Quaternion&, const Quaternion&, int) { return Quaternion::identity(); }
};

// ---- accessors: how a tween reads and writes its value -----------------------------------------

/// Handle to the object of a member accessor: a weak Ref for engine objects, a plain pointer otherwise.
template <class Obj>
struct PlainHandle {
  Obj* p = nullptr;
  PlainHandle() = default;
  PlainHandle(Obj* o) : p(o) {}
  Obj* get() const { return p; }
};
template <class Obj>
using ObjectHandle = std::conditional_t<std::is_base_of_v<Object, Obj>, Ref<Obj>, PlainHandle<Obj>>;

template <class T>
struct FunctionAccess {
  std::function<T()> get;
  std::function<void(T)> set;
  bool Alive() const { return bool(get) && bool(set); }
  T Get() const { return get(); }
  void Set(const T& v) const { set(v); }
  void Prepare(T&, T&, bool) const {}
};

template <class T>
struct CallbackAccess {  // value held by the tween, reported to a callback
  T value{};
  std::function<void(T)> report;
  bool Alive() const { return bool(report); }
  T Get() const { return value; }
  void Set(const T& v) {
    value = v;
    report(v);
  }
  void Prepare(T&, T&, bool) const {}
};

template <class Obj, class T, class G, class S>
struct MemberAccess {
  ObjectHandle<Obj> obj;
  G get{};
  S set{};
  bool Alive() const { return obj.get() != nullptr; }
  T Get() const { return T(std::invoke(get, *obj.get())); }
  void Set(const T& v) const { std::invoke(set, *obj.get(), v); }
  void Prepare(T&, T&, bool) const {}
};

struct AlphaFunctionAccess {
  std::function<float()> get;
  std::function<void(float)> set;
  bool Alive() const { return bool(get) && bool(set); }
  float Get() const { return get(); }
  void Set(float v) const { set(Mathf::Clamp01(v)); }
  void Prepare(float&, float&, bool) const {}
};

struct ColorAlphaFunctionAccess {
  std::function<Color()> get;
  std::function<void(Color)> set;
  bool Alive() const { return bool(get) && bool(set); }
  float Get() const { return get().a; }
  void Set(float v) const { set(get().WithAlpha(Mathf::Clamp01(v))); }
  void Prepare(float&, float&, bool) const {}
};

template <class Obj, class G, class S>
struct MemberColorAlphaAccess {
  ObjectHandle<Obj> obj;
  G get{};
  S set{};
  bool Alive() const { return obj.get() != nullptr; }
  float Get() const { return Color(std::invoke(get, *obj.get())).a; }
  void Set(float v) const {
    Color c = std::invoke(get, *obj.get());
    std::invoke(set, *obj.get(), c.WithAlpha(Mathf::Clamp01(v)));
  }
  void Prepare(float&, float&, bool) const {}
};

/// A tween of one value of type T read and written through Access.
template <class T, class Access>
class ValueTween final : public TweenCore {
 public:
  ValueTween(Access a, const T& endValue, float seconds) : access(std::move(a)), end(endValue) {
    duration = seconds;
  }

  Access access;
  T start{};
  T end;
  bool captured = false;

  bool Startup() override {
    if (!access.Alive()) return false;
    if (!captured) {
      start = access.Get();
      if (relative) {
        if constexpr (TweenMath<T>::kAdditive || std::is_same_v<T, Quaternion>) end = TweenMath<T>::Add(start, end);
        else LogTweenWarning("relative end value ignored: the value type cannot be added");
      }
      access.Prepare(start, end, relative);
      captured = true;
    }
    return true;
  }

  bool RenderSpan(int cycle, float, float toP, bool) override {
    if (!access.Alive()) return false;
    float e = Eased(cycle, toP);
    if constexpr (TweenMath<T>::kIncremental) {
      if (loopType == LoopType::Incremental && cycle > 0) {
        T off = TweenMath<T>::Offset(start, end, cycle);
        access.Set(TweenMath<T>::Lerp(T(start + off), T(end + off), e));
        return true;
      }
    }
    access.Set(TweenMath<T>::Lerp(start, end, e));
    return true;
  }

  void RewindToStart() override {
    if (captured && access.Alive()) access.Set(TweenMath<T>::Lerp(start, end, Eased(0, 0)));
  }

  bool TargetAlive() const override { return access.Alive(); }

  void ApplyFrom(bool isRelative) override {
    if (captured || started) {
      LogTweenWarning("From() ignored: the tween has already captured its start value");
      return;
    }
    if (!access.Alive()) return;
    T current = access.Get();
    if (isRelative) {
      if constexpr (TweenMath<T>::kAdditive || std::is_same_v<T, Quaternion>) start = TweenMath<T>::Add(current, end);
      else start = end;
    } else {
      start = end;
    }
    end = current;
    relative = false;
    access.Prepare(start, end, isRelative);
    captured = true;
    access.Set(start);
  }

  void Release() override {
    TweenCore::Release();
    access = Access{};
  }
};

}  // namespace detail

// ---- handles -------------------------------------------------------------------------------------

/// Options, control and queries shared by Tween and Sequence. Every option returns the handle so
/// calls chain; on an empty or dead handle everything does nothing.
template <class Self>
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // ---- options: set before the tween starts (timing options are ignored once it has) ----
  /// `overshootOrAmplitude`: overshoot of the back eases, amplitude of the elastic ones;
  /// `period`: period of the elastic eases (0 = their default).
  Self SetEase(Ease e, float overshootOrAmplitude = Easing::kDefaultOvershoot, float period = 0) const;
  /// A custom curve: progress 0..1 in, eased progress out.
  Self SetEase(EaseFunction curve) const;
  Self SetDelay(float seconds) const;
  /// `count` loops in all (-1: forever; 0 counts as 1).
  Self SetLoops(int count, LoopType type = LoopType::Restart) const;
  /// True: advance on unscaled time (not slowed or stopped by the time scale).
  Self SetUpdate(bool ignoreTimeScale) const;
  /// The end value is an offset from the start value captured when the tween starts.
  Self SetRelative(bool isRelative = true) const;
  /// Turns the tween around: the target jumps now to the given end value and tweens back to the
  /// value it had (plus the given value as an offset with `isRelative`). Value tweens only.
  Self From(bool isRelative = false) const;
  /// Identity used by Tweens::Kill / Complete / Pause / Play (tweens of a transform or component
  /// have it as target already).
  Self SetTarget(const void* t) const;
  /// Binds the tween to an object's life (see LinkBehaviour); applied at each update.
  Self SetLink(GameObject* go, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy) const;
  /// Off: a finished tween stays alive (can Restart, Goto) until killed. On by default.
  Self SetAutoKill(bool autoKill = true) const;

  // ---- callbacks (one of each; a new one replaces the old) ----
  /// Once, when the tween starts after its delay.
  Self OnStart(std::function<void()> f) const;
  /// After every update that moved the tween.
  Self OnUpdate(std::function<void()> f) const;
  /// At the end of every loop (also the last).
  Self OnStepComplete(std::function<void()> f) const;
  /// When the whole tween has finished (also through Complete).
  Self OnComplete(std::function<void()> f) const;
  /// When the tween dies (killed, auto-killed after finishing, or its target destroyed).
  Self OnKill(std::function<void()> f) const;

  // ---- control ----
  void Play() const;
  void Pause() const;
  void TogglePause() const;
  /// Back to the start values and playing again (delay included unless told otherwise).
  void Restart(bool includeDelay = true) const;
  /// Back to the start values, paused.
  void Rewind() const;
  /// Jumps to `seconds` of play (delay excluded, loops included); paused unless `andPlay`.
  void Goto(float seconds, bool andPlay = false) const;
  /// Jumps to the end (an infinite tween: the end of its current loop) and fires OnComplete.
  void Complete() const;
  /// Stops the tween for good (completing it first with `complete`); fires OnKill.
  void Kill(bool complete = false) const;

  // ---- queries ----
  /// False for an empty handle and once the tween has been killed.
  bool IsActive() const { return core_ && !core_->killed; }
  bool IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
  bool IsComplete() const { return core_ && core_->complete; }
  /// Seconds played (delay excluded): of all loops, or of the current loop.
  float Elapsed(bool includeLoops = true) const;
  /// Seconds of all loops (infinity for infinite loops), or of one loop.
  float Duration(bool includeLoops = true) const;
  float Delay() const { return core_ ? core_->delay : 0.0f; }
  int CompletedLoops() const;
  explicit operator bool() const { return IsActive(); }
  bool operator==(const TweenHandle& o) const { return core_ == o.core_; }

  /// co_await in a routine: resumes in the first frame after the tween completed or died.
  WaitUntil WaitForCompletion() const;

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  const Self& self() const { return static_cast<const Self&>(*this); }
  std::shared_ptr<detail::TweenCore> core_;
};

class Tween : public TweenHandle<Tween> {
 public:
  using TweenHandle::TweenHandle;
};

/// A timeline of tweens, intervals and callbacks, played as one tween (with its own delay, loops,
/// ease (Linear by default) and callbacks). Build it before it starts, i.e. in the frame that made
/// it; tweens added to it are driven by it from then on and cannot be controlled on their own.
class Sequence : public TweenHandle<Sequence> {
 public:
  using TweenHandle::TweenHandle;
  operator Tween() const { return Tween(core_); }

  /// At the end of the sequence.
  Sequence Append(const Tween& t) const;
  /// At the start, pushing everything else later.
  Sequence Prepend(const Tween& t) const;
  /// At the start time of the tween or callback added last.
  Sequence Join(const Tween& t) const;
  /// At `atSeconds` from the start of the sequence.
  Sequence Insert(float atSeconds, const Tween& t) const;
  Sequence AppendInterval(float seconds) const;
  /// Pushes everything `seconds` later.
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> f) const;
  Sequence InsertCallback(float atSeconds, std::function<void()> f) const;
};

// ---- creating tweens -----------------------------------------------------------------------------
// Tweens of a Transform take it as target (Tweens::Kill(transform) stops them) and die with it.

Tween DoMove(Transform* t, Vector3 end, float duration);
Tween DoMoveX(Transform* t, float end, float duration);
Tween DoMoveY(Transform* t, float end, float duration);
Tween DoMoveZ(Transform* t, float end, float duration);
Tween DoLocalMove(Transform* t, Vector3 end, float duration);
Tween DoLocalMoveX(Transform* t, float end, float duration);
Tween DoLocalMoveY(Transform* t, float end, float duration);
Tween DoLocalMoveZ(Transform* t, float end, float duration);
/// Local scale.
Tween DoScale(Transform* t, Vector3 end, float duration);
Tween DoScale(Transform* t, float end, float duration);
Tween DoScaleX(Transform* t, float end, float duration);
Tween DoScaleY(Transform* t, float end, float duration);
Tween DoScaleZ(Transform* t, float end, float duration);
/// World rotation to `end` by spherical interpolation (the shorter way).
Tween DoRotateQuaternion(Transform* t, Quaternion end, float duration);
Tween DoLocalRotateQuaternion(Transform* t, Quaternion end, float duration);
/// World rotation to the Euler angles `end` (degrees).
Tween DoRotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
Tween DoLocalRotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
/// World position along a path through `waypoints` (the current position is put in front when it is
/// not the first point), at constant speed along the path sampled `resolution` times per segment.
Tween DoPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::CatmullRom,
             int resolution = 10);
Tween DoLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                  PathType type = PathType::CatmullRom, int resolution = 10);

/// Any value type with arithmetic or a Lerp/LerpUnclamped: getter and setter are called each update.
template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
         const T& end, float duration);
Tween DoValue(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween DoValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
Tween DoValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tween DoValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

/// A property of an object through member functions (or any callables taking the object), e.g.
/// DoProperty(rect, &RectTransform::sizeDelta, &RectTransform::set_sizeDelta, size, 1.0f).
/// Engine objects are the tween's target and kill it when destroyed.
template <class Obj, class G, class S, class T>
Tween DoProperty(Obj* obj, G getter, S setter, const T& end, float duration);

// Fades. Alpha is kept within [0, 1] even when the ease overshoots.
/// An alpha value through getter and setter (canvas group alpha and the like).
Tween DoAlpha(std::function<float()> getter, std::function<void(float)> setter, float endAlpha, float duration);
/// The alpha of a colour through getter and setter; the other channels are read fresh each update.
Tween DoColorAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                   float duration);
/// Member versions: DoAlpha(group, &CanvasGroup::alpha, &CanvasGroup::set_alpha, 1.0f, 1.0f),
/// DoColorAlpha(image, &Image::color, &Image::set_color, 0.0f, 0.3f). The object is the target.
template <class Obj, class G, class S>
Tween DoAlpha(Obj* obj, G getter, S setter, float endAlpha, float duration);
template <class Obj, class G, class S>
Tween DoColorAlpha(Obj* obj, G colorGetter, S colorSetter, float endAlpha, float duration);

struct TweenDefaults {
  Ease ease = Ease::OutQuad;
  float overshootOrAmplitude = Easing::kDefaultOvershoot;
  float period = 0;
  bool autoKill = true;
  LoopType loopType = LoopType::Restart;
};

namespace Tweens {
/// An empty sequence (ease Linear).
Sequence NewSequence();
/// Calls `callback` after `delay` seconds (unscaled time unless told otherwise). Kill the handle to
/// cancel. The callback is the tween's OnComplete.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
/// A value of its own from `from` to `to`, reported to `onValue` at every update.
template <class T>
Tween Value(const T& from, const T& to, float duration, std::type_identity_t<std::function<void(T)>> onValue);

/// Kills the running top-level tweens and sequences whose target is `target` (completing them first
/// with `complete`). Returns how many.
int Kill(const void* target, bool complete = false);
/// Completes them (OnComplete runs). Returns how many.
int Complete(const void* target);
int Pause(const void* target);
int Play(const void* target);
/// Kills every tween.
int KillAll(bool complete = false);
/// True while a live top-level tween has this target.
bool IsTweening(const void* target);
/// Live tweens, nested ones excluded.
int ActiveCount();

/// Settings given to every tween created from now on (sequences keep the Linear ease).
TweenDefaults& Defaults();
void SetDefaultEase(Ease ease, float overshootOrAmplitude = Easing::kDefaultOvershoot, float period = 0);
}  // namespace Tweens

/// Owns and advances every tween. One per Engine (the engine creates and ticks it).
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  static TweenManager& Current();
  static bool HasCurrent();
  /// Advances every tween: scaled ones by dt, unscaled ones by unscaledDt.
  void Update(float dt, float unscaledDt);

  void Add(std::shared_ptr<detail::TweenCore> core);
  /// Calls f on every live top-level tween, in creation order (safe against changes made by f).
  template <class F>
  int ForEachLive(F&& f);
  TweenDefaults defaults;
  int liveCount() const;

 private:
  void Compact();
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;  // creation order
  std::vector<std::shared_ptr<detail::TweenCore>> graveyard_;
  int depth_ = 0;
  bool compacting_ = false;
};

// ---- template definitions ---------------------------------------------------------------------

template <class F>
int TweenManager::ForEachLive(F&& f) {
  ++depth_;
  int n = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    detail::TweenCore* c = tweens_[i].get();
    if (c->killed || c->parent) continue;
    if (f(c)) ++n;
  }
  --depth_;
  Compact();
  return n;
}

namespace detail {
template <class T, class Access>
Tween MakeValueTween(Access access, const T& end, float duration, const void* target) {
  auto core = std::make_shared<ValueTween<T, Access>>(std::move(access), end, duration);
  core->target = target;
  if (!RegisterTween(core)) return Tween();
  return Tween(core);
}
}  // namespace detail

template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
         const T& end, float duration) {
  return detail::MakeValueTween<T>(detail::FunctionAccess<T>{std::move(getter), std::move(setter)}, end,
                                   duration, nullptr);
}

template <class Obj, class G, class S, class T>
Tween DoProperty(Obj* obj, G getter, S setter, const T& end, float duration) {
  if (!obj) return Tween();
  detail::MemberAccess<Obj, T, G, S> a;
  a.obj = obj;
  a.get = getter;
  a.set = setter;
  return detail::MakeValueTween<T>(std::move(a), end, duration, obj);
}

template <class Obj, class G, class S>
Tween DoAlpha(Obj* obj, G getter, S setter, float endAlpha, float duration) {
  if (!obj) return Tween();
  struct Clamped {
    S set;
    void operator()(Obj& o, float v) const { std::invoke(set, o, Mathf::Clamp01(v)); }
  };
  detail::MemberAccess<Obj, float, G, Clamped> a;
  a.obj = obj;
  a.get = getter;
  a.set = Clamped{setter};
  return detail::MakeValueTween<float>(std::move(a), endAlpha, duration, obj);
}

template <class Obj, class G, class S>
Tween DoColorAlpha(Obj* obj, G colorGetter, S colorSetter, float endAlpha, float duration) {
  if (!obj) return Tween();
  detail::MemberColorAlphaAccess<Obj, G, S> a;
  a.obj = obj;
  a.get = colorGetter;
  a.set = colorSetter;
  return detail::MakeValueTween<float>(std::move(a), endAlpha, duration, obj);
}

template <class T>
Tween Tweens::Value(const T& from, const T& to, float duration, std::type_identity_t<std::function<void(T)>> onValue) {
  detail::CallbackAccess<T> a;
  a.value = from;
  a.report = std::move(onValue);
  return detail::MakeValueTween<T>(std::move(a), to, duration, nullptr);
}

template <class Self>
Self TweenHandle<Self>::SetEase(Ease e, float overshootOrAmplitude, float period) const {
  if (IsActive()) {
    core_->ease = e;
    core_->overshoot = overshootOrAmplitude;
    core_->period = period;
    if (e != Ease::Custom) core_->customEase = nullptr;
  }
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetEase(EaseFunction curve) const {
  if (IsActive()) {
    core_->ease = curve ? Ease::Custom : Ease::Linear;
    core_->customEase = std::move(curve);
  }
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetDelay(float seconds) const {
  if (IsActive() && core_->CanSetTiming("SetDelay")) {
    core_->delay = std::max(0.0f, seconds);
    core_->delayLeft = core_->delay;
  }
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetLoops(int count, LoopType type) const {
  if (IsActive() && core_->CanSetTiming("SetLoops")) {
    core_->loops = count < 0 ? -1 : std::max(1, count);
    core_->loopType = type;
  }
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetUpdate(bool ignoreTimeScale) const {
  if (IsActive()) core_->ignoreTimeScale = ignoreTimeScale;
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetRelative(bool isRelative) const {
  if (IsActive()) core_->relative = isRelative;
  return self();
}

template <class Self>
Self TweenHandle<Self>::From(bool isRelative) const {
  if (IsActive()) core_->ApplyFrom(isRelative);
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetTarget(const void* t) const {
  if (IsActive()) core_->target = t;
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetLink(GameObject* go, LinkBehaviour behaviour) const {
  if (IsActive()) core_->SetLinkObject(go, behaviour);
  return self();
}

template <class Self>
Self TweenHandle<Self>::SetAutoKill(bool autoKill) const {
  if (IsActive()) core_->autoKill = autoKill;
  return self();
}

#define ENG_TWEEN_CALLBACK_SETTER(Name, field)                    \
  template <class Self>                                           \
  Self TweenHandle<Self>::Name(std::function<void()> f) const {   \
    if (IsActive()) core_->field = std::move(f);                  \
    return self();                                                \
  }
ENG_TWEEN_CALLBACK_SETTER(OnStart, onStart)
ENG_TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
ENG_TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
ENG_TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
ENG_TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef ENG_TWEEN_CALLBACK_SETTER

template <class Self>
void TweenHandle<Self>::Play() const {
  if (IsActive()) core_->Play();
}
template <class Self>
void TweenHandle<Self>::Pause() const {
  if (IsActive()) core_->Pause();
}
template <class Self>
void TweenHandle<Self>::TogglePause() const {
  if (!IsActive()) return;
  if (core_->playing) core_->Pause();
  else core_->Play();
}
template <class Self>
void TweenHandle<Self>::Restart(bool includeDelay) const {
  if (IsActive()) core_->Restart(includeDelay);
}
template <class Self>
void TweenHandle<Self>::Rewind() const {
  if (IsActive()) core_->Rewind();
}
template <class Self>
void TweenHandle<Self>::Goto(float seconds, bool andPlay) const {
  if (IsActive()) core_->Goto(seconds, andPlay);
}
template <class Self>
void TweenHandle<Self>::Complete() const {
  if (IsActive()) core_->Complete();
}
template <class Self>
void TweenHandle<Self>::Kill(bool complete) const {
  if (IsActive()) core_->Kill(complete);
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
  if (!core_) return 0.0f;
  if (includeLoops) return float(core_->position);
  int k = core_->CycleAt(core_->position);
  return float(core_->position - double(k) * core_->duration);
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  if (!core_) return 0.0f;
  return includeLoops ? float(core_->FullDuration()) : core_->duration;
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
  if (!core_) return 0;
  if (core_->complete) return std::max(1, core_->Loops());
  if (core_->duration <= 0) return 0;
  return int(std::floor(core_->position / core_->duration));
}

template <class Self>
WaitUntil TweenHandle<Self>::WaitForCompletion() const {
  std::shared_ptr<detail::TweenCore> c = core_;
  return WaitUntil([c] { return !c || c->killed || c->complete; });
}

}  // namespace eng

ENG_ENUM_NAMES(eng::LoopType, {"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2})
ENG_ENUM_NAMES(eng::LinkBehaviour, {"KillOnDestroy", 0}, {"KillOnDisable", 1}, {"CompleteOnDisable", 2},
               {"CompleteAndKillOnDisable", 3}, {"PauseOnDisable", 4}, {"PauseOnDisablePlayOnEnable", 5},
               {"PauseOnDisableRestartOnEnable", 6}, {"PlayOnEnable", 7}, {"RestartOnEnable", 8},
               {"RewindOnDisable", 9}, {"RewindAndKillOnDisable", 10})
