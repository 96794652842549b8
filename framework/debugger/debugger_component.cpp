/*
 * Log lines arrive through a listener, go into a fixed-size ring and are copied out oldest first,
 * while the per-frame update refreshes the frame rate, frame time and memory figures. One mutex
 * guards the ring, its counters and the cached frame stamp, because lines may come from other
 * threads. Initialisation has to run before lines are kept, since it sizes the ring and registers
 * the listener.
 */
#include "framework/debugger/debugger_component.h"

#include <cstdio>
#include <cstring>

#include "engine/runtime/engine.h"

namespace fw {

DebuggerComponent::~DebuggerComponent() {
  if (listener_) eng::Log::RemoveListener(listener_);
}

void DebuggerComponent::OnFrameworkInit() {
  ring_.assign(capacity_, LogLine{});
  listener_ = eng::Log::AddListener(
      [this](const std::string& text, const std::string&, eng::LogType type) { OnLog(text, type); });
  SampleMemory();
}

void DebuggerComponent::OnFrameworkShutdown() {
  if (listener_) eng::Log::RemoveListener(listener_);
  // With the id zeroed, the destructor does not remove the same listener a second time.
  listener_ = 0;
}

void DebuggerComponent::OnLog(const std::string& text, eng::LogType type) {
  std::lock_guard<std::mutex> lk(mu_);
  if (capacity_ == 0) return;
  LogLine& l = ring_[head_];
  l.type = type;
  l.text = text;
  // The stamp is the one cached by the last update, so a logging thread does not query the
  // engine's clock.
  l.frame = frame_;
  l.realTime = realTime_;
  head_ = (head_ + 1) % capacity_;
  if (count_ < capacity_) ++count_;
  if (type == eng::LogType::Warning) ++warnings_;
  else if (type != eng::LogType::Log) ++errors_;
}

int DebuggerComponent::capacity() const {
  std::lock_guard<std::mutex> lk(mu_);
  return int(capacity_);
}

void DebuggerComponent::set_capacity(int lines) {
  if (lines < 0) lines = 0;
  // GetLogLines locks mu_ itself and std::mutex is not recursive, so the copy must be taken before
  // the lock below.
  std::vector<LogLine> kept = GetLogLines();
  std::lock_guard<std::mutex> lk(mu_);
  capacity_ = size_t(lines);
  ring_.assign(capacity_, LogLine{});
  head_ = count_ = 0;
  // Shrinking keeps the newest lines: 100 kept lines and a capacity of 20 start copying at index
  // 80.
  size_t from = kept.size() > capacity_ ? kept.size() - capacity_ : 0;
  for (size_t i = from; i < kept.size(); ++i) {
    ring_[head_] = std::move(kept[i]);
    head_ = (head_ + 1) % (capacity_ ? capacity_ : 1);
    ++count_;
  }
}

std::vector<DebuggerComponent::LogLine> DebuggerComponent::GetLogLines() const {
  std::lock_guard<std::mutex> lk(mu_);
  std::vector<LogLine> v;
  v.reserve(count_);
  // head_ is the next slot to write, so the oldest line lies count_ slots behind it. Adding
  // capacity_ first keeps the unsigned subtraction from wrapping: capacity 100, head 5 and count 5
  // give 0.
  size_t start = (head_ + capacity_ - count_) % (capacity_ ? capacity_ : 1);
  for (size_t i = 0; i < count_; ++i) v.push_back(ring_[(start + i) % capacity_]);
  return v;
}

int DebuggerComponent::lineCount() const {
  std::lock_guard<std::mutex> lk(mu_);
  return int(count_);
}

void DebuggerComponent::ClearLog() {
  std::lock_guard<std::mutex> lk(mu_);
  head_ = count_ = 0;
  warnings_ = errors_ = 0;
}

int DebuggerComponent::warningCount() const {
  std::lock_guard<std::mutex> lk(mu_);
  return warnings_;
}

int DebuggerComponent::errorCount() const {
  std::lock_guard<std::mutex> lk(mu_);
  return errors_;
}

void DebuggerComponent::SampleMemory() {
  // VmRSS / VmHWM in kB from the kernel's status file.
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    long kb = 0;
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) memoryMB_ = float(kb) / 1024.0f;
    else if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) peakMemoryMB_ = float(kb) / 1024.0f;
  }
  std::fclose(f);
}

void DebuggerComponent::OnFrameworkUpdate(float, float realElapsed) {
  {
    std::lock_guard<std::mutex> lk(mu_);
    frame_ = eng::Time::frameCount();
    realTime_ = eng::Time::realtimeSinceStartup();
  }
  if (eng::Engine* e = eng::Engine::Current()) frameTimeMs_ = e->lastUpdateMs() + e->lastRenderMs();
  fpsFrames_++;
  fpsTime_ += realElapsed;
  if (fpsTime_ >= 0.5f) {
    // For example, 30 frames in 0.5 seconds give 60.
    fps_ = float(fpsFrames_) / fpsTime_;
    fpsFrames_ = 0;
    fpsTime_ = 0;
  }
  memoryTime_ += realElapsed;
  if (memoryTime_ >= 0.5f) {
    memoryTime_ = 0;
    SampleMemory();
  }
}

}  // namespace fw
