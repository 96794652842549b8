// The pointer tests of the drag cycle, on the primary touch or the mouse.
#pragma once

/// Pointer tests of the drag cycle.
class VYQInputController {
 public:
  /// The primary pointer went up in this frame (wherever it was).
  static bool IsPrimaryReleased();
  /// The primary pointer is down.
  static bool IsPrimaryHeld();
};
