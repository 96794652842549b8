// ReadDone: told in the frame a table or dictionary read ends, before its event goes out (events
// are delivered at the start of the next frame). A caller that waits on its own read takes the
// answer up at once; other listeners still hear the event.
#pragma once

#include <functional>
#include <string>

namespace fw {

/// `success`, or the failure's message (the one the failure event carries).
using ReadDone = std::function<void(bool success, const std::string& errorMessage)>;

}  // namespace fw
