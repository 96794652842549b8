/*
 * Holds two components that put work off: one captures the screen at the end of a frame, the other
 * counts play time and drains a queue of actions on each Update. Shot completes and checks the
 * path at once, then Capture writes the file in a coroutine. Enqueue works without a node, but the
 * queued actions run only when a node updates.
 */
#include "ui/images/vyq_life_time_node.h"

#include <exception>

#include "core/util/vyq_file_utils.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "ui/widgets/vyq_ui_services.h"

// ---- VYQScreenShot ----

void VYQScreenShot::Shot() {
  if (Path.empty()) {
    eng::Log::Error("Path IsNullOrEmpty");
    return;
  }
  // The length test comes first because size() - 4 would wrap for a shorter name. Path itself
  // keeps the suffix, so a second Shot does not add another.
  if (Path.size() < 4 || Path.compare(Path.size() - 4, 4, ".png") != 0) Path = Path + ".png";
  std::string file = Path;
  if (file.front() != '/') file = eng::Paths::UserData() + "/" + file;
  if (Path.find("..") != std::string::npos || !VYQFileUtils::IsInsideGameFolders(file)) {
    eng::Log::Error("VYQScreenShot: refusing to write outside the game's folders: " + Path);
    return;
  }
  lastFile = file;
  StartCoroutine(Capture(file, SuperSize < 1 ? 1 : SuperSize));
}

// The path is taken by value: the coroutine resumes after Shot has returned, when a reference to
// its local string would dangle.
eng::Routine VYQScreenShot::Capture(std::string file, int superSize) {
  co_await eng::WaitForEndOfFrame{};
  eng::Engine* e = eng::Engine::Current();
  eng::Graphics* g = e ? e->graphics() : nullptr;
  if (!g) {
    eng::Log::Error("VYQScreenShot: no screen to capture");
    co_return;
  }
  const size_t slash = file.find_last_of('/');
  if (slash != std::string::npos) eng::Paths::EnsureDir(file.substr(0, slash));
  if (!g->SaveScreenshot(file, superSize)) eng::Log::Error("VYQScreenShot: could not write " + file);
}

// ---- VYQLifeTimeNode ----

std::mutex& VYQLifeTimeNode::QueueLock() {
  // Created on first use, so actions can be queued before a node exists.
  static std::mutex m;
  return m;
}

std::deque<std::function<void()>>& VYQLifeTimeNode::ActionQueue() {
  static std::deque<std::function<void()>> q;
  return q;
}

VYQLifeTimeNode::VYQLifeTimeNode() = default;
void VYQLifeTimeNode::Awake() { s_instance = this; }
VYQLifeTimeNode::~VYQLifeTimeNode() = default;

void VYQLifeTimeNode::Enqueue(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(QueueLock());
  ActionQueue().push_back(std::move(action));
}

size_t VYQLifeTimeNode::QueuedCount() {
  std::lock_guard<std::mutex> lock(QueueLock());
  return ActionQueue().size();
}

void VYQLifeTimeNode::Update() {
  CountPlayTime();
  RunQueued();
}

void VYQLifeTimeNode::CountPlayTime() {
  playTimeStep += eng::Time::deltaTime();
  if (playTimeStep <= 10) return;
  playTimeStep = 0;  // the part above 10 s is dropped
  if (IVYQPlayerLifeTime* player = UIServices::Player()) player->UpdateLifeTime(player->GetLifeTime() + 10);
  else UIServices::ReportMissing("player service");
}

void VYQLifeTimeNode::RunQueued() {
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> lock(QueueLock());
      if (ActionQueue().empty()) return;
      // The action is moved out and the lock released before it runs, so an action may itself call
      // Enqueue without a deadlock; what it adds runs in this same loop.
      action = std::move(ActionQueue().front());
      ActionQueue().pop_front();
    }
    // Calling an empty std::function would throw.
    if (!action) continue;
    try {
      action();
    } catch (const std::exception& ex) {
      eng::Log::Error(std::string("MainThreadDispatcher: Error in queued action: ") + ex.what());
    } catch (...) {
      eng::Log::Error("MainThreadDispatcher: Error in queued action: unknown exception");
    }
  }
}
