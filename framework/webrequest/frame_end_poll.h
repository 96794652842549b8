// Answers taken at the end of a frame, after its drawing, instead of at the next frame's update.
// A chain of dependent requests (each asked for once the one before is answered) otherwise spends
// a frame per link even when every answer is there within a millisecond: the answer comes while
// the frame draws and waits for the next one. The web-request and download modules register a
// poll here (and the resource module, for its check's report); the polls run in the engine's
// end-of-frame phase on the main thread.
#pragma once

#include <functional>

namespace fw::net {

/// Runs `poll` at the end of every frame until removed. Returns an id for RemoveFrameEndPoll.
int AddFrameEndPoll(std::function<void()> poll);
void RemoveFrameEndPoll(int id);
/// Makes sure the running engine calls the polls (done when a request asks for it).
void EnsureFrameEndPolls();

}  // namespace fw::net
