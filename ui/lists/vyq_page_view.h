// Horizontal paging widgets.
//
// VYQPageView: a looping carousel. A few view objects (children laid out at multiples of the
// view's width w) show any number of logical pages: a view that leaves the visible area on the
// trailing side moves to the leading end and is rendered for the page it now stands for. On
// release the view nearest the centre glides there with a quadratic ease-out (0.3 s per page
// width). Drags stop at the first and the last page; OnUpPage / OnDownPage page for buttons.
//
// VYQPageView_Ex: snaps a scroll area that holds all pages side by side. On drag end it predicts
// where the drag would carry the content (Inertia), picks the nearest page and glides there,
// reporting a page change through OnPageChanged. Prepare() (run at start and on every enable)
// reads the pages from the scroll area's content.
//
// Main thread; the snap is a routine of the component.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/event_trigger.h"

class VYQPageView : public eng::Component {
  ENG_COMPONENT(VYQPageView)
 public:
  /// Renders logical page `index` into a view.
  std::function<void(int index, eng::Transform* child)> onItemRender;
  /// Called at start, before the views are laid out (the owner renders its first pages here).
  std::function<void()> onInitViewPage;

  /// Number of logical pages.
  int TotalPageNum = 0;
  /// A snap glide is running.
  bool AutoMoving() const { return m_AutoMoving; }
  /// The logical page at the centre.
  int PageIndex() const { return mCachePageIndex; }
  /// Index in m_Items of the centre view.
  int centerPageId() const { return CenterPageId; }

  /// Next page (moves the views left and snaps).
  void OnUpPage();
  /// Previous page.
  void OnDownPage();
  /// Starts a snap to the centre (the speed is not used).
  void StartToCenter(float speed);

  void OnPointerDown(eng::PointerEventData& e);
  void OnPointerUp(eng::PointerEventData& e);
  void OnDrag(eng::PointerEventData& e);
  void OnBeginDrag(eng::PointerEventData& e);
  void OnEndDrag(eng::PointerEventData& e);

  void Start() override;

  /// Moves every view by `d` horizontally, wrapping views that leave on the trailing side.
  void MoveItem(float d);

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("m_Items", &VYQPageView::m_Items);
    b.Field("m_EventTrigger", &VYQPageView::m_EventTrigger);
    b.Field("TotalPageNum", &VYQPageView::TotalPageNum);
    b.Field("m_PivotX", &VYQPageView::m_PivotX);
    b.Field("m_DisableDrag", &VYQPageView::m_DisableDrag);
  }

  std::vector<eng::Ref<eng::Transform>> m_Items;
  eng::Ref<eng::EventTrigger> m_EventTrigger;
  /// Recent horizontal drag samples (frame, delta), at most 5; they do not affect the snap.
  std::vector<std::pair<int, float>> m_LastMove;
  /// Threshold fraction of the width.
  float m_PivotX = 0.5f;
  /// True: drag handlers are installed at start.
  bool m_DisableDrag = true;

 private:
  static int Wrap(int x, int n);
  eng::Transform* ViewAt(int loopPosition) const;
  float X(eng::Transform* v) const;
  void SetX(eng::Transform* v, float x, eng::Transform* like);
  float RightEdge(eng::Transform* v) const;
  float LeftEdge(eng::Transform* v) const;
  void RecordSample(float delta);
  void StartSnap(int target);
  eng::Routine AutoMove(int target);

  int mCachePageIndex = 0;
  int CenterPageId = 0;
  int LeftPageId = 0;
  int LeftPageIndex = 0;
  float mRectWidth = 0;
  bool m_AutoMoving = false;
  eng::Vector3 mStartPos;
  eng::RoutineHandle mSnap;
};

class VYQPageView_Ex : public eng::Component, public eng::IBeginDragHandler, public eng::IEndDragHandler {
  ENG_COMPONENT(VYQPageView_Ex)
 public:
  /// Called when the snap selects another page.
  std::function<void(int page)> OnPageChanged;
  float SnapSpeed = 4;
  float Inertia = 0;
  int PageCount = 0;

  /// Takes the scroll area (this object's when none is set), one page per child of its content at
  /// evenly spread normalized positions (0 for the first, 1 for the last), and makes the view ready.
  void Prepare();
  int currentPage() const { return m_CurrentPage; }
  bool arrived() const { return m_Arrived; }
  bool isReady() const { return m_IsReady; }
  const std::vector<float>& pagePositions() const { return m_PagePositions; }

  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("m_ScrollArea", &VYQPageView_Ex::m_ScrollArea);
    b.Field("SnapSpeed", &VYQPageView_Ex::SnapSpeed);
    b.Field("Inertia", &VYQPageView_Ex::Inertia);
  }

  eng::Ref<eng::ScrollRect> m_ScrollArea;

 private:
  float m_TargetPosition = 0;
  bool m_IsDragging = false;
  std::vector<float> m_PagePositions;
  int m_CurrentPage = -1;
  bool m_Arrived = true;
  float m_GlideTime = 0;
  float m_DragStartPosition = 0;
  bool m_IsReady = false;
};
