/*
 * Creates timers and steps them once per frame. Register makes the shared manager when needed and
 * puts the timer in its waiting list; the manager's update moves waiting timers into the running
 * list, steps each one, then drops those that are done. Cancelling a single timer only marks it,
 * and the manager lets go of it after the pass.
 */
#include "core/entry/vyq_timer.h"

#include <exception>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

// hasOwner_ is kept beside the weak reference because a reference that reads null could mean
// either no owner or a destroyed one; only the second ends the timer.
Timer::Timer(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate, bool looped,
             bool usesRealTime, eng::Component* owner)
    : duration_(duration),
      looped_(looped),
      usesRealTime_(usesRealTime),
      onComplete_(std::move(onComplete)),
      onUpdate_(std::move(onUpdate)),
      owner_(owner),
      hasOwner_(owner != nullptr) {
  startTime_ = lastUpdateTime_ = Now();
}

float Timer::Now() const { return usesRealTime_ ? eng::Time::realtimeSinceStartup() : eng::Time::time(); }

std::shared_ptr<Timer> Timer::Register(float duration, std::function<void()> onComplete,
                                       std::function<void(float)> onUpdate, bool isLooped, bool useRealTime,
                                       eng::Component* autoDestroyOwner) {
  if (VYQGameEntryBase::IsDestroy()) {
    VYQDebug::LogWarning0("The game has destroy and no need to execute timer register");
    return nullptr;
  }
  if (!s_manager) {
    TimerManager* found = eng::GameObject::FindObjectOfType<TimerManager>(true);
    if (!found) {
      eng::GameObject* go = eng::GameObject::Create("TimerManager");
      // Timers outlive the scene that started them (a form's delayed close across a scene change).
      eng::DontDestroyOnLoad(go);
      found = go->AddComponent<TimerManager>();
    }
    s_manager = found;
  }
  auto timer = std::make_shared<Timer>(duration, std::move(onComplete), std::move(onUpdate), isLooped, useRealTime,
                                       autoDestroyOwner);
  s_manager->Add(timer);
  return timer;
}

void Timer::Cancel(const std::shared_ptr<Timer>& timer) {
  if (timer) timer->Cancel();
}

void Timer::CancelAll() {
  TimerManager* m = s_manager.get();
  if (!m) return;
  for (auto& t : m->timers_) t->Cancel();
  m->timers_.clear();
  m->added_.clear();
}

void Timer::Cancel() {
  // A stored elapsed time is itself the cancelled mark, even when it is 0, so it must stay unset
  // on a running timer.
  if (IsDone()) return;
  elapsedBeforeCancel_ = GetTimeElapsed();
}

bool Timer::IsDone() const { return completed_ || isCancelled() || isOwnerDestroyed(); }

float Timer::GetTimeElapsed() const {
  // Caps a late frame: with a duration of 2 and an update 2.3 after the start, the update callback
  // receives 2 and the remaining time is 0.
  if (completed_ || Now() >= startTime_ + duration_) return duration_;
  if (elapsedBeforeCancel_) return *elapsedBeforeCancel_;
  return Now() - startTime_;
}

void Timer::Update() {
  if (IsDone()) return;
  float now = Now();
  lastUpdateTime_ = now;
  if (onUpdate_) onUpdate_(GetTimeElapsed());
  if (now >= startTime_ + duration_) {
    if (onComplete_) {
      try {
        onComplete_();
      } catch (const std::exception& e) {
        VYQDebug::Error(std::string("Timer: the completion callback failed: ") + e.what());
      } catch (...) {
        VYQDebug::Error("Timer: the completion callback failed");
      }
    }
    // The next run counts from this update, not from the due time: a 1 second loop started at 0
    // and fired at 1.2 is next due at 2.2, and one long frame fires it once.
    if (looped_) startTime_ = now;
    else completed_ = true;
  }
}

void TimerManager::Update() {
  if (!added_.empty()) {
    timers_.insert(timers_.end(), std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
    added_.clear();
  }
  // Index loop: a callback may register timers (they wait in added_) or cancel all (which clears
  // this list).
  for (size_t i = 0; i < timers_.size(); ++i) {
    // The copy keeps the timer and its running callback alive when that callback calls CancelAll,
    // which empties the list.
    std::shared_ptr<Timer> t = timers_[i];
    t->Update();
  }
  std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return t->IsDone(); });
}

namespace TimerExtensions {
std::shared_ptr<Timer> StartTimer(eng::Component* owner, float duration, std::function<void()> onComplete,
                                  std::function<void(float)> onUpdate, bool isLooped, bool useRealTime) {
  return Timer::Register(duration, std::move(onComplete), std::move(onUpdate), isLooped, useRealTime, owner);
}
}  // namespace TimerExtensions
