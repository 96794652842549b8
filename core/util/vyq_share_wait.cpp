#include "core/util/vyq_share_wait.h"

#include <memory>
#include <unordered_map>

namespace {
struct Waits {
  eng::WaitForEndOfFrame endOfFrame;
  eng::WaitForFixedUpdate fixedStep;
  // Keyed by the exact float: 0.5 and 0.5000001 are two objects, as asked.
  std::unordered_map<float, std::unique_ptr<eng::WaitForSeconds>> seconds;
  std::unordered_map<float, std::unique_ptr<eng::WaitForSecondsRealtime>> realtime;
};
Waits& W() {
  static Waits* w = new Waits();  // kept for the process
  return *w;
}
}  // namespace

const eng::WaitForEndOfFrame& VYQShareWait::EndOfFrame() { return W().endOfFrame; }

const eng::WaitForFixedUpdate& VYQShareWait::FixedStep() { return W().fixedStep; }

const eng::WaitForSeconds& VYQShareWait::ForSeconds(float seconds) {
  auto& slot = W().seconds[seconds];
  if (!slot) slot = std::make_unique<eng::WaitForSeconds>(seconds);
  return *slot;
}

const eng::WaitForSecondsRealtime& VYQShareWait::ForRealtime(float seconds) {
  auto& slot = W().realtime[seconds];
  if (!slot) slot = std::make_unique<eng::WaitForSecondsRealtime>(seconds);
  return *slot;
}

int VYQShareWait::cachedCount() { return int(W().seconds.size() + W().realtime.size()); }
