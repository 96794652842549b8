/*
 * Answers time queries from one process-wide State that Engine advances. Inside a fixed step the
 * delta and time getters switch to the fixed clock, so component code reads the right values in
 * either phase. Clock is separate wall time, unaffected by timeScale or the engine's deterministic
 * mode.
 */
#include "engine/runtime/time.h"

#include <chrono>

namespace eng {

namespace {
Time::State gState;
std::function<int64_t()> gClockSource;
int64_t gFixedMs = 0;
bool gFixed = false;
}  // namespace

Time::State& Time::state() { return gState; }

float Time::deltaTime() { return gState.inFixedStep ? gState.fixedDeltaTime : gState.deltaTime; }
float Time::unscaledDeltaTime() {
  return gState.inFixedStep ? gState.fixedDeltaTime : gState.unscaledDeltaTime;
}
float Time::time() { return gState.inFixedStep ? gState.fixedTime : gState.time; }
float Time::unscaledTime() { return gState.inFixedStep ? gState.fixedUnscaledTime : gState.unscaledTime; }
float Time::realtimeSinceStartup() { return float(gState.realtime); }
double Time::realtimeSinceStartupAsDouble() { return gState.realtime; }
float Time::timeScale() { return gState.timeScale; }
// Negative scales become 0: scaled time can stop but not run backwards.
void Time::set_timeScale(float s) { gState.timeScale = s < 0 ? 0 : s; }
int Time::frameCount() { return gState.frameCount; }
float Time::fixedDeltaTime() { return gState.fixedDeltaTime; }
// The floor keeps steps above zero, since RunFixedSteps relies on each one shrinking its
// accumulator.
void Time::set_fixedDeltaTime(float d) { gState.fixedDeltaTime = d > 0.0001f ? d : 0.0001f; }
float Time::fixedTime() { return gState.fixedTime; }
float Time::fixedUnscaledTime() { return gState.fixedUnscaledTime; }
bool Time::inFixedTimeStep() { return gState.inFixedStep; }
float Time::maximumDeltaTime() { return gState.maximumDeltaTime; }
void Time::set_maximumDeltaTime(float d) { gState.maximumDeltaTime = d; }

namespace Clock {
int64_t NowUnixMs() {
  // A fixed time takes precedence over an installed source until SetSource clears it.
  if (gFixed) return gFixedMs;
  if (gClockSource) return gClockSource();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
void SetSource(std::function<int64_t()> source) {
  gFixed = false;
  gClockSource = std::move(source);
}
void SetFixed(int64_t ms) {
  gFixed = true;
  gFixedMs = ms;
}
void Advance(int64_t ms) {
  // Has no effect unless SetFixed is active.
  if (gFixed) gFixedMs += ms;
}
}  // namespace Clock

}  // namespace eng
