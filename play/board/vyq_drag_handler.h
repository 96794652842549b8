// The drag cycle of the pieces the player moves. VYQDragHandler turns a pointer press on one of
// the piece's colliders (the event system's pointer-down, through the main camera's
// Physics2DRaycaster) and the two pointer tests of VYQInputController into OnTouchDown / OnDrag /
// OnTouchUp. A drag ends on any primary release, also one over the user interface, and when the
// level pauses; only one piece is dragged at a time. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/ui/events/event_handlers.h"
#include "play/board/vyq_frame.h"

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
