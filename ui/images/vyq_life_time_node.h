// VYQScreenShot writes the whole screen to a PNG file on request. VYQLifeTimeNode lives as long as
// the application and, every frame, adds the play time to the player record in steps of 10
// seconds and runs the actions other code queued for the main thread.
//
//   VYQLifeTimeNode::Enqueue([path] { OnVideoDownloaded(path); });   // from any thread
//
// Main thread only, except the action queue: any thread may append to it; only the main thread
// takes actions out and runs them.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class VYQScreenShot : public eng::Component {
  ENG_COMPONENT(VYQScreenShot)
 public:
  /// The capture's file: a relative path lies in the user data folder; ".png" is added when
  /// missing (and kept).
  std::string Path;
  /// Factor by which the capture's resolution is multiplied.
  int SuperSize = 1;

  /// Captures the screen at the end of this frame.
  void Shot();
  /// The file the last Shot wrote (or would write).
  const std::string& LastFile() const { return lastFile; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("Path", &VYQScreenShot::Path);
    b.Field("SuperSize", &VYQScreenShot::SuperSize);
  }

 private:
  eng::Routine Capture(std::string file, int superSize);
  std::string lastFile;
};

class VYQLifeTimeNode : public eng::Component {
  ENG_COMPONENT(VYQLifeTimeNode)
 public:
  VYQLifeTimeNode();
  ~VYQLifeTimeNode() override;

  /// The node (the last one created wins); null when none lives.
  static VYQLifeTimeNode* Instance() { return s_instance.get(); }
  /// Appends an action for the main thread (safe from any thread).
  static void Enqueue(std::function<void()> action);
  void RunOnMainThread(std::function<void()> action) { Enqueue(std::move(action)); }
  /// Actions waiting (any thread).
  static size_t QueuedCount();

  /// Seconds gathered since the last 10-second step.
  float PlayTimeStep() const { return playTimeStep; }

  void Awake() override;
  void Update() override;

 private:
  void CountPlayTime();
  static void RunQueued();

  float playTimeStep = 0;
  static inline eng::Ref<VYQLifeTimeNode> s_instance;
  static std::mutex& QueueLock();
  static std::deque<std::function<void()>>& ActionQueue();
};
