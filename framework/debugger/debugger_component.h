// DebuggerComponent: the debug window's switch and the data it shows: the last log lines (a ring
// buffer fed by the engine log, safe for logs from worker threads), frame rate, frame time and
// memory. The window itself is drawn by the game's UI layer.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/base/framework_component.h"

namespace fw {

class DebuggerComponent : public FrameworkComponent {
  ENG_COMPONENT(DebuggerComponent)
 public:
  struct LogLine {
    eng::LogType type = eng::LogType::Log;
    std::string text;
    int frame = 0;       // frame count when it was logged
    float realTime = 0;  // seconds since start-up
  };

  ~DebuggerComponent() override;
  int Priority() const override { return ModulePriority::Debugger; }
  void OnFrameworkInit() override;
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  bool activeWindow() const { return activeWindow_; }
  void set_activeWindow(bool on) { activeWindow_ = on; }

  /// Most recent lines kept (default 100); older ones are dropped.
  int capacity() const;
  void set_capacity(int lines);
  /// Copies the kept lines, oldest first.
  std::vector<LogLine> GetLogLines() const;
  int lineCount() const;
  void ClearLog();
  /// Lines of each kind since the last ClearLog (warnings; errors, exceptions and asserts).
  int warningCount() const;
  int errorCount() const;

  /// Frames per second over the last half second of real time.
  float fps() const { return fps_; }
  /// Update plus render time of the last frame, in milliseconds.
  double frameTimeMs() const { return frameTimeMs_; }
  /// Resident and peak resident memory of the process in MB (refreshed twice a second).
  float memoryUsedMB() const { return memoryMB_; }
  float peakMemoryMB() const { return peakMemoryMB_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("activeWindow", &DebuggerComponent::activeWindow_);
  }

 private:
  void OnLog(const std::string& text, eng::LogType type);
  void SampleMemory();

  bool activeWindow_ = false;
  int listener_ = 0;
  mutable std::mutex mu_;
  std::vector<LogLine> ring_;
  size_t head_ = 0, count_ = 0, capacity_ = 100;
  int warnings_ = 0, errors_ = 0;
  float fps_ = 0, fpsTime_ = 0, memoryTime_ = 0;
  int fpsFrames_ = 0;
  double frameTimeMs_ = 0;
  float memoryMB_ = 0, peakMemoryMB_ = 0;
  int frame_ = 0;
  float realTime_ = 0;
};

}  // namespace fw
