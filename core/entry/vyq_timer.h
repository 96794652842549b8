// Timer: callbacks after a delay or repeatedly, in game time or real time, optionally tied to the
// life of a scene component.
//
//   auto t = Timer::Register(2.0f, [] { ShowTip(); });              // once, after 2 game seconds
//   auto beat = Timer::Register(1.0f, Tick, {}, true, true);         // every real second
//   TimerExtensions::StartTimer(this, 0.4f, [this] { Close(); });      // ends with this component
//   Timer::Cancel(t);
//
// One hidden TimerManager component (made by the first registration, kept across scene loads)
// updates every timer once per frame: a timer registered now is first updated next frame; it fires
// on the first update at or after start + duration. Real-time timers keep running while the time
// scale is 0; game-time timers stand still. An exception thrown by a completion callback is logged
// and the timer still completes or restarts. Once the entry object is destroyed, registration is
// refused (a warning, and no timer). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

class TimerManager;

class Timer {
 public:
  /// A running timer handed to the manager; null when the game has been torn down.
  static std::shared_ptr<Timer> Register(float duration, std::function<void()> onComplete,
                                         std::function<void(float)> onUpdate = {}, bool isLooped = false,
                                         bool useRealTime = false, eng::Component* autoDestroyOwner = nullptr);
  /// Cancels a timer that is not done yet (null is ignored).
  static void Cancel(const std::shared_ptr<Timer>& timer);
  /// Cancels every running timer and forgets those added since the last update (not cancelled).
  static void CancelAll();

  /// Stops the timer before its callbacks run again; nothing when it is done already.
  void Cancel();
  /// Completed, cancelled, or its owner is gone.
  bool IsDone() const;
  bool isCompleted() const { return completed_; }
  bool isCancelled() const { return elapsedBeforeCancel_.has_value(); }
  bool isOwnerDestroyed() const { return hasOwner_ && !owner_; }
  bool isLooped() const { return looped_; }
  bool usesRealTime() const { return usesRealTime_; }
  float duration() const { return duration_; }
  /// The duration once completed or due; the value at cancellation while cancelled; else the time
  /// since the current run started.
  float GetTimeElapsed() const;
  float GetTimeRemaining() const { return duration_ - GetTimeElapsed(); }

  Timer(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate, bool looped,
        bool usesRealTime, eng::Component* owner);

 private:
  friend class TimerManager;
  float Now() const;
  /// One step of the manager's pass.
  void Update();

  float duration_;
  bool looped_;
  bool completed_ = false;
  bool usesRealTime_;
  std::function<void()> onComplete_;
  std::function<void(float)> onUpdate_;
  float startTime_;
  float lastUpdateTime_;
  std::optional<float> elapsedBeforeCancel_;
  eng::Ref<eng::Component> owner_;
  bool hasOwner_;

  static inline eng::Ref<TimerManager> s_manager;
};

/// Drives every timer once per frame.
class TimerManager : public eng::Component {
  ENG_COMPONENT(TimerManager)
 public:
  /// Takes the timer in at the start of the next update.
  void Add(std::shared_ptr<Timer> timer) { added_.push_back(std::move(timer)); }
  int RunningCount() const { return int(timers_.size()); }
  int AddedCount() const { return int(added_.size()); }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Update() override;

 private:
  friend class Timer;
  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<std::shared_ptr<Timer>> added_;
};

namespace TimerExtensions {
/// Register with the component as the owner: the timer ends when the component is destroyed.
std::shared_ptr<Timer> StartTimer(eng::Component* owner, float duration, std::function<void()> onComplete,
                                  std::function<void(float)> onUpdate = {}, bool isLooped = false,
                                  bool useRealTime = false);
}  // namespace TimerExtensions
