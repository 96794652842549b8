// Work a later frame will need, done ahead on a worker thread, must not take a core from the
// frames being drawn now: such a worker runs only when a core has nothing else to do.
#pragma once

namespace eng {

/// Puts the calling thread at idle priority (it runs only on an otherwise idle core). Nothing
/// happens where the system does not allow it.
void LowerToIdlePriority();

}  // namespace eng
