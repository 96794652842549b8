/*
 * Switches the calling thread to SCHED_IDLE where that is defined, ignoring a refusal.
 */
#include "engine/core/idle_priority.h"

#include <pthread.h>
#include <sched.h>

namespace eng {

void LowerToIdlePriority() {
#ifdef SCHED_IDLE
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}

}  // namespace eng
