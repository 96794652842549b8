// The board's grid frame and the drag cycle of the pieces the player moves.
//
// VYQFrame is the base of every board piece: the snap to the 2-unit grid (walls use 1) and the
// display refresh. VYQDragHandler turns a pointer press on one of the piece's colliders (the event
// system's pointer-down, through the main camera's Physics2DRaycaster) and the two pointer tests of
// VYQInputController into OnTouchDown / OnDrag / OnTouchUp. A drag ends on any primary release, also
// one over the user interface, and when the level pauses; only one piece is dragged at a time.
// VYQColliderBlock is one square cell of a block and casts the ray that decides whether the cell
// sees a door. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/ui/events/event_handlers.h"
#include "play/vyq_game_types.h"

class VYQDoorInt;

class VYQFrame : public eng::Component {
  ENG_COMPONENT(VYQFrame)
 public:
  /// Moves the piece to its snapped position (grid step 2, z 0).
  virtual void SnapToGrid();
  /// The snapped position without moving the piece.
  virtual eng::Vector3 GetSnappedPosition() const;
  /// Snaps; derived pieces then refresh their look.
  virtual void UpdateDisplay();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};

class VYQDragHandler : public VYQFrame, public eng::IPointerDownHandler {
  ENG_COMPONENT(VYQDragHandler)
 public:
  ~VYQDragHandler() override;

  bool isDragging = false;
  bool releasePending = false;

  /// The piece may move now (default: it is being dragged).
  virtual bool IsDrag() const { return isDragging; }
  virtual void OnTouchDown() {}
  virtual void OnDrag() {}
  virtual bool IsAcceptEventMouseDown() const { return true; }
  virtual void OnDragFinished() {}
  virtual void OnTouchUp() {}
  /// Ends a drag under way without a release.
  virtual void ResetDrag();

  /// A press that reached the piece: starts its drag when the level lets it.
  void BeginDrag();
  /// The primary pointer was let go: the piece runs its release.
  void ReleaseDrag();

  /// The piece being dragged now, if any.
  static VYQDragHandler* Active();
  /// Releases the dragged piece (the level pauses).
  static void ReleaseActive();
  /// Ray from the main camera through the screen position of touch n (the mouse when there is no
  /// touch). A zero ray without a main camera.
  static eng::Ray GetTouchRay(int n);

  void OnPointerDown(eng::PointerEventData& eventData) override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    VYQFrame::Reflect(b);
  }

 protected:
  /// The late step: the release has run, the drag ends.
  void FinishRelease();
};

class VYQColliderBlock : public eng::Component {
  ENG_COMPONENT(VYQColliderBlock)
 public:
  /// World x and y rounded to whole numbers, halves to the even neighbour.
  int posX() const;
  int posY() const;
  /// The first collider met by an unbounded ray from the cell's centre along `direction` is the
  /// given door's own collider on the layer "Door".
  bool IsRayToDoor(eng::Vector2 direction, const VYQDoorInt* door) const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};

class VYQColliderGD : public eng::Component {
  ENG_COMPONENT(VYQColliderGD)
 public:
  int posX() const;
  int posY() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};

/// Pointer tests of the drag cycle.
class VYQInputController {
 public:
  /// The primary pointer went up in this frame (wherever it was).
  static bool IsPrimaryReleased();
  /// The primary pointer is down.
  static bool IsPrimaryHeld();
};

namespace VYQBoardGrid {
/// Whole-number rounding with halves to the even neighbour.
int RoundHalfEven(float v);
}  // namespace VYQBoardGrid
