/*
 * Runs suspended coroutines on one current scheduler. Starting a routine resumes its frame at
 * once; an awaitable then calls Suspend, which records a wait, and a frame phase or a completed
 * task later resumes the frame through ResumeWait. A routine's frame is owned by its record and
 * destroyed by the scheduler, while a wait with routine id 0 belongs to a task coroutine that
 * frees itself on completion. Code resumed here may start, stop or suspend others, so records are
 * erased only when phaseDepth_ is 0.
 */
#include "engine/routine/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/routine/task.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
Scheduler* gScheduler = nullptr;
}

// Rethrows to sort the exception by type, then swallows it. The coroutine goes on to its final
// suspend, so done() becomes true and the scheduler finishes it like a routine that returned.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Exception("routine stopped by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool RoutineHandle::IsRunning() const {
  return id != 0 && Scheduler::HasCurrent() && Scheduler::Current().IsRunning(id);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
  Scheduler::Current().Suspend(h, {WaitKind::Seconds, double(Time::time()) + seconds});
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
  Scheduler::Current().Suspend(h, {WaitKind::SecondsRealtime, Time::realtimeSinceStartupAsDouble() + seconds});
}

// The tasks are already running, so awaiting them in turn takes as long as the slowest: waits of 1
// s and 3 s end after about 3 s. A task's error is rethrown at its own turn and ends the loop
// there.
Task<> WhenAll(std::vector<Task<>> tasks) {
  for (auto& t : tasks) co_await t;
}

// ---------------------------------------------------------------------------------------------

Scheduler::Scheduler() { gScheduler = this; }

// Frames of routines are reached through routines_ and those of free tasks through their waits;
// the routineId test keeps a routine's frame from being destroyed twice. The global is cleared
// last, and only if no later scheduler has replaced it.
Scheduler::~Scheduler() {
  // Destroy every suspended frame: routines and free task coroutines alike.
  for (auto& w : waits_)
    if (!w->cancelled && w->routineId == 0 && w->handle) w->handle.destroy();
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  waits_.clear();
  routines_.clear();
  if (gScheduler == this) gScheduler = nullptr;
}

Scheduler& Scheduler::Current() { return *gScheduler; }
bool Scheduler::HasCurrent() { return gScheduler != nullptr; }

Scheduler::RoutineRec* Scheduler::FindRoutine(int id) const {
  for (auto& r : routines_)
    if (r->id == id) return r.get();
  return nullptr;
}

// Tells a routine's suspension from a free task's, by frame address. Finished records can linger
// with an empty handle during a phase, hence the null test.
Scheduler::RoutineRec* Scheduler::FindRoutineByHandle(void* addr) const {
  for (auto& r : routines_)
    if (r->handle && r->handle.address() == addr) return r.get();
  return nullptr;
}

bool Scheduler::IsRunning(int id) const {
  RoutineRec* r = FindRoutine(id);
  return r && r->handle && !r->stopRequested;
}

int Scheduler::runningCount() const {
  int n = 0;
  for (auto& r : routines_)
    if (r->handle && !r->stopRequested) ++n;
  return n;
}

RoutineHandle Scheduler::Start(Routine&& routine, Component* owner) {
  // From here the frame belongs to this function, so each refusal below must destroy it. A refused
  // start returns id 0.
  auto h = routine.Release();
  if (!h) return {};
  if (owner && !owner->gameObject()) {
    h.destroy();
    return {};
  }
  if (owner && (!owner->gameObject()->activeInHierarchy() || owner->IsDestroying())) {
    Log::Error("Coroutine couldn't be started because the game object '" + owner->gameObject()->name() +
               "' is inactive");
    h.destroy();
    return {};
  }
  auto rec = std::make_unique<RoutineRec>();
  rec->id = nextId_++;
  rec->handle = h;
  rec->owner = Ref<Component>(owner);
  rec->hasOwner = owner != nullptr;
  RoutineRec* r = rec.get();
  // The record must be listed before the resume: the first co_await calls Suspend, which looks the
  // routine up by its handle.
  routines_.push_back(std::move(rec));
  int id = r->id;
  // Run at once up to the first wait.
  runningStack_.push_back(r);
  r->running = true;
  h.resume();
  r = FindRoutine(id);
  if (r) {
    r->running = false;
    runningStack_.pop_back();
    if (r->handle.done() || r->stopRequested) Finish(r);
  } else {
    runningStack_.pop_back();
  }
  return {id};
}

int Scheduler::Suspend(std::coroutine_handle<> h, WaitSpec spec) {
  std::unique_ptr<WaitRec> w;
  if (!spareWaits_.empty()) {
    // A spare record still has its cancelled flag set from its last use, so it is reset whole.
    w = std::move(spareWaits_.back());
    spareWaits_.pop_back();
    *w = WaitRec{};
  } else {
    w = std::make_unique<WaitRec>();
  }
  w->id = nextId_++;
  w->handle = h;
  w->spec = std::move(spec);
  w->frame = Time::frameCount();
  RoutineRec* r = FindRoutineByHandle(h.address());
  w->routineId = r ? r->id : 0;
  if (r) r->waitId = w->id;
  int id = w->id;
  waits_.push_back(std::move(w));
  return id;
}

void Scheduler::Finish(RoutineRec* r) {
  // Frame ended or was stopped: destroy it and drop the record.
  if (r->running) {
    r->stopRequested = true;  // destroyed when it next suspends
    return;
  }
  // Cancelled waits stay in the list until the next Cleanup; the flag keeps them from resuming a
  // destroyed frame.
  for (auto& w : waits_)
    if (w->routineId == r->id) w->cancelled = true;
  if (r->handle) r->handle.destroy();
  r->handle = {};
  int id = r->id;
  // Inside a phase the record is only marked, and the outermost Cleanup erases it.
  if (phaseDepth_ == 0) {
    std::erase_if(routines_, [id](auto& p) { return p->id == id; });
  } else {
    r->stopRequested = true;
  }
}

void Scheduler::Stop(RoutineHandle h) {
  if (RoutineRec* r = FindRoutine(h.id)) Finish(r);
}

void Scheduler::StopAllOwnedBy(const Component* owner) {
  // Ids are collected first because Finish may erase from routines_. Routines whose owner no
  // longer exists are stopped as well.
  std::vector<int> ids;
  for (auto& r : routines_)
    if (r->hasOwner && r->handle && (r->owner.get() == owner || !r->owner)) ids.push_back(r->id);
  for (int id : ids)
    if (RoutineRec* r = FindRoutine(id)) {
      if (r->owner.get() == owner || !r->owner) Finish(r);
    }
}

void Scheduler::ResumeWait(WaitRec* w) {
  // Marked before the resume, so a nested phase or completion can't resume the same wait again.
  w->cancelled = true;  // consumed
  if (w->routineId == 0) {
    w->handle.resume();  // free task coroutine: its frame manages itself
    return;
  }
  RoutineRec* r = FindRoutine(w->routineId);
  if (!r || !r->handle || r->stopRequested) return;
  // An inactive or destroyed owner is noticed here, when the wait comes due, and ends the routine
  // instead of resuming it.
  if (r->hasOwner) {
    Component* o = r->owner.get();
    if (!o || !o->gameObject() || !o->gameObject()->activeInHierarchy()) {
      Finish(r);
      return;
    }
  }
  int id = r->id;
  runningStack_.push_back(r);
  r->running = true;
  r->handle.resume();
  runningStack_.pop_back();
  r = FindRoutine(id);
  if (!r) return;
  r->running = false;
  if (!r->handle || r->handle.done() || r->stopRequested) Finish(r);
}

void Scheduler::ResumeExternal(int waitId) {
  for (auto& w : waits_)
    if (w->id == waitId) {
      if (w->cancelled) return;
      ++phaseDepth_;
      ResumeWait(w.get());
      --phaseDepth_;
      if (phaseDepth_ == 0) Cleanup();
      // Must leave the loop now: the resumed code may have grown waits_, and Cleanup compacts it.
      return;
    }
}

void Scheduler::RunPhase(bool (*match)(const WaitRec&, int frame, double t, double rt)) {
  ++phaseDepth_;
  int frame = Time::frameCount();
  size_t n = waits_.size();  // waits added during the phase wait for the next one
  for (size_t i = 0; i < n && i < waits_.size(); ++i) {
    // The record lives on the heap, so this pointer holds even if a resumed coroutine makes waits_
    // reallocate.
    WaitRec* w = waits_[i].get();
    if (w->cancelled) continue;
    if (!match(*w, frame, Time::time(), Time::realtimeSinceStartupAsDouble())) continue;
    ResumeWait(w);
  }
  --phaseDepth_;
  if (phaseDepth_ == 0) Cleanup();
}

// Compacts in place and keeps the order of suspension: with live, consumed, live, the third moves
// to slot 1 and the list shrinks to 2. Consumed records beyond the spare limit are freed.
void Scheduler::RecycleWaits() {
  constexpr size_t kMaxSpare = 256;
  size_t keep = 0;
  for (size_t i = 0; i < waits_.size(); ++i) {
    if (!waits_[i]->cancelled) {
      if (keep != i) waits_[keep] = std::move(waits_[i]);
      ++keep;
      continue;
    }
    if (spareWaits_.size() < kMaxSpare) {
      waits_[i]->spec = {};  // lets a predicate's captures go now
      spareWaits_.push_back(std::move(waits_[i]));
    }
  }
  waits_.resize(keep);
}

void Scheduler::Cleanup() {
  RecycleWaits();
  std::vector<int>& done = doneScratch_;
  done.clear();
  // A routine still executing is skipped: it may have completed a task itself, which reaches this
  // point from inside its own frame.
  for (auto& r : routines_)
    if (!r->running && (r->stopRequested || !r->handle)) done.push_back(r->id);
  for (int id : done) {
    RoutineRec* r = FindRoutine(id);
    if (!r) continue;
    for (auto& w : waits_)
      if (w->routineId == id) w->cancelled = true;
    if (r->handle) r->handle.destroy();
    std::erase_if(routines_, [id](auto& p) { return p->id == id; });
  }
  // Drops the waits cancelled by the loop above.
  RecycleWaits();
}

void Scheduler::RunUpdatePhase() {
  RunPhase([](const WaitRec& w, int frame, double t, double rt) {
    switch (w.spec.kind) {
      // A wait begun in frame 10 is due from frame 11, even if another update phase ran in frame
      // 10.
      case WaitKind::NextFrame: return w.frame < frame;
      case WaitKind::Seconds: return t >= w.spec.until;
      case WaitKind::SecondsRealtime: return rt >= w.spec.until;
      case WaitKind::Until: return w.spec.predicate && w.spec.predicate();
      // Fixed-update and end-of-frame waits have their own phases; External ones are resumed
      // through ResumeExternal.
      default: return false;
    }
  });
}

void Scheduler::RunFixedPhase() {
  RunPhase([](const WaitRec& w, int, double, double) { return w.spec.kind == WaitKind::FixedUpdate; });
}

void Scheduler::RunEndOfFramePhase() {
  RunPhase([](const WaitRec& w, int, double, double) { return w.spec.kind == WaitKind::EndOfFrame; });
}

// ---- Component routine helpers ----------------------------------------------------------------

RoutineHandle Component::StartCoroutine(Routine&& routine) {
  // Needs a current scheduler, unlike the two stop calls below, which do nothing without one.
  return Scheduler::Current().Start(std::move(routine), this);
}

void Component::StopCoroutine(RoutineHandle h) {
  if (Scheduler::HasCurrent()) Scheduler::Current().Stop(h);
}

void Component::StopAllCoroutines() {
  if (Scheduler::HasCurrent()) Scheduler::Current().StopAllOwnedBy(this);
}

}  // namespace eng
