// Routines (component-owned coroutines) and the waits they can co_await.
//
//   Routine Blink(Image* img) {
//     for (;;) { img->set_enabled(!img->enabled()); co_await WaitForSeconds(0.5f); }
//   }
//   RoutineHandle h = StartCoroutine(Blink(img));
//
// Everything runs on the main thread. A routine runs at once up to its first wait; it is stopped
// (its frame destroyed) when its owner is destroyed or its object becomes inactive.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class Component;

struct RoutineHandle {
  int id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
  /// True while the routine has not finished or been stopped.
  bool IsRunning() const;
};

/// Return type of a routine body.
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  std::coroutine_handle<promise_type> Release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// ---- waits ------------------------------------------------------------------------------------

enum class WaitKind { NextFrame, EndOfFrame, FixedUpdate, Seconds, SecondsRealtime, Until, External };

struct WaitSpec {
  WaitSpec(WaitKind k = WaitKind::NextFrame, double u = 0, std::function<bool()> p = {})
      : kind(k), until(u), predicate(std::move(p)) {}
  WaitKind kind = WaitKind::NextFrame;
  double until = 0;                 // Seconds: scaled time; SecondsRealtime: real time
  std::function<bool()> predicate;  // Until
};

/// The scheduler of all suspended coroutines (one per Engine).
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  static Scheduler& Current();
  static bool HasCurrent();

  /// Starts a routine owned by `owner` (may be null for an ownerless routine).
  RoutineHandle Start(Routine&& r, Component* owner);
  void Stop(RoutineHandle h);
  void StopAllOwnedBy(const Component* owner);
  bool IsRunning(int id) const;
  int runningCount() const;

  /// Called by awaitables: suspend `h` until the wait is satisfied. Returns the wait id.
  int Suspend(std::coroutine_handle<> h, WaitSpec spec);
  /// Resumes a coroutine suspended with WaitKind::External (task completion). Ignored if cancelled.
  void ResumeExternal(int waitId);

  // Frame phases.
  void RunUpdatePhase();
  void RunFixedPhase();
  void RunEndOfFramePhase();

 private:
  struct RoutineRec {
    int id;
    std::coroutine_handle<Routine::promise_type> handle;
    Ref<Component> owner;
    bool hasOwner;
    int waitId = 0;
    bool running = false;  // currently executing
    bool stopRequested = false;
  };
  struct WaitRec {
    int id;
    std::coroutine_handle<> handle;
    WaitSpec spec;
    int routineId;  // 0 for a free task coroutine
    int frame;      // frame in which the wait began
    bool cancelled = false;
  };

  void ResumeWait(WaitRec* w);
  void RunPhase(bool (*match)(const WaitRec&, int frame, double t, double rt));
  void Finish(RoutineRec* r);
  void DestroyRoutine(RoutineRec* r);
  void Cleanup();
  /// Drops the consumed waits, keeping their records for the next suspensions.
  void RecycleWaits();
  RoutineRec* FindRoutine(int id) const;
  RoutineRec* FindRoutineByHandle(void* addr) const;

  std::vector<std::unique_ptr<RoutineRec>> routines_;
  std::vector<std::unique_ptr<WaitRec>> waits_;
  // Records of consumed waits: a routine that waits every frame reuses one instead of allocating.
  std::vector<std::unique_ptr<WaitRec>> spareWaits_;
  std::vector<int> doneScratch_;
  std::vector<RoutineRec*> runningStack_;
  int nextId_ = 1;
  int phaseDepth_ = 0;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { Scheduler::Current().Suspend(h, {WaitKind::NextFrame}); }
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { Scheduler::Current().Suspend(h, {WaitKind::EndOfFrame}); }
  void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { Scheduler::Current().Suspend(h, {WaitKind::FixedUpdate}); }
  void await_resume() const noexcept {}
};
/// Waits in scaled game time (never ends while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
/// Waits in real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
/// Resumes in the first frame (update phase) in which the predicate is true.
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return pred(); }
  void await_suspend(std::coroutine_handle<> h) { Scheduler::Current().Suspend(h, {WaitKind::Until, 0, pred}); }
  void await_resume() const noexcept {}
};
struct WaitWhile {
  std::function<bool()> pred;
  explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return !pred(); }
  void await_suspend(std::coroutine_handle<> h) {
    auto p = pred;
    Scheduler::Current().Suspend(h, {WaitKind::Until, 0, [p] { return !p(); }});
  }
  void await_resume() const noexcept {}
};

/// co_await on a started routine waits until it ends.
inline WaitUntil operator co_await(RoutineHandle r) {
  return WaitUntil([r] { return !r.IsRunning(); });
}

}  // namespace eng
