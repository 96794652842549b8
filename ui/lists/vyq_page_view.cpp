/*
 * Implements two ways of paging: a ring of reused views, and a snap for a scroll area. In the
 * ring, drags, buttons and glides alike go through MoveItem, which keeps the ring's left end, its
 * page and the centre page in step. Releases and buttons lead to StartSnap, whose AutoMove routine
 * runs until its time is up or m_AutoMoving is cleared. The scroll area version is driven by state
 * instead: Prepare makes it ready, OnEndDrag chooses a target and Update glides to it.
 */
#include "ui/lists/vyq_page_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/vyq_touch_areas.h"

// ---- VYQPageView -------------------------------------------------------------------------------

int VYQPageView::Wrap(int x, int n) {
  if (n <= 0) return 0;
  // The remainder keeps the sign of x in C++: -1 % 5 is -1, which becomes 4.
  int r = x % n;
  return r < 0 ? r + n : r;
}

// Loop position 0 is the left end of the ring. With three views and LeftPageId 2, position 1 is
// m_Items[0]. The result can be null, so callers check it.
eng::Transform* VYQPageView::ViewAt(int loopPosition) const {
  const int n = int(m_Items.size());
  return n == 0 ? nullptr : m_Items[size_t(Wrap(LeftPageId + loopPosition, n))].get();
}

float VYQPageView::X(eng::Transform* v) const { return v ? v->localPosition().x : 0; }

void VYQPageView::SetX(eng::Transform* v, float x, eng::Transform* like) {
  if (!v) return;
  // A wrapped view takes y and z from its new neighbour; without `like` it keeps its own.
  eng::Vector3 p = like ? like->localPosition() : v->localPosition();
  p.x = x;
  v->set_localPosition(p);
}

// The rect's xMax is relative to the pivot, so the edge is right for any pivot. A view without a
// RectTransform counts as having no width.
float VYQPageView::RightEdge(eng::Transform* v) const {
  auto* rt = dynamic_cast<eng::RectTransform*>(v);
  return X(v) + (rt ? rt->rect().xMax() : 0);
}

float VYQPageView::LeftEdge(eng::Transform* v) const {
  auto* rt = dynamic_cast<eng::RectTransform*>(v);
  return X(v) + (rt ? rt->rect().xMin() : 0);
}

void VYQPageView::Start() {
  // An invisible touch area takes the drags when the object draws nothing of its own.
  if (!GetComponent<eng::Graphic>()) gameObject()->AddComponent<VYQGraphicRect>();
  if (m_DisableDrag) {
    if (!m_EventTrigger) m_EventTrigger = eng::Ref<eng::EventTrigger>(gameObject()->GetOrAddComponent<eng::EventTrigger>());
    using T = eng::EventTriggerType;
    // Adapts a pointer handler to the trigger's general event type; events that are not pointer
    // events are dropped.
    auto forward = [this](void (VYQPageView::*handler)(eng::PointerEventData&)) {
      return [this, handler](eng::BaseEventData& e) {
        if (auto* p = eng::EventTrigger::AsPointer(e)) (this->*handler)(*p);
      };
    };
    m_EventTrigger->AddListener(T::PointerDown, forward(&VYQPageView::OnPointerDown));
    m_EventTrigger->AddListener(T::PointerUp, forward(&VYQPageView::OnPointerUp));
    m_EventTrigger->AddListener(T::Drag, forward(&VYQPageView::OnDrag));
    m_EventTrigger->AddListener(T::BeginDrag, forward(&VYQPageView::OnBeginDrag));
    m_EventTrigger->AddListener(T::EndDrag, forward(&VYQPageView::OnEndDrag));
  }
  auto* rt = dynamic_cast<eng::RectTransform*>(transform());
  // Read once here; view spacing, wrap thresholds and snap times all use this value.
  mRectWidth = rt ? rt->rect().width : 0;
  if (onInitViewPage) onInitViewPage();
  // View k stands at k * width, so view 0 is both the left end and the centre, which is why the
  // four indices start at 0.
  for (size_t k = 0; k < m_Items.size(); ++k) SetX(m_Items[k].get(), mRectWidth * float(k), nullptr);
  LeftPageId = LeftPageIndex = CenterPageId = mCachePageIndex = 0;
}

void VYQPageView::MoveItem(float d) {
  const int n = int(m_Items.size());
  if (n == 0) return;
  const int P = TotalPageNum;
  const float w = mRectWidth;
  const bool left = d < 0;
  // Each view wraps at most a few times per move; the guard only stops a degenerate width.
  int wraps = 0;
  const int maxWraps = 4 * n + 4;
  for (int step = 0; step < n;) {
    // Views are visited from the end they leave by: left end first when moving left, right end
    // first when moving right. A wrap shifts the ring, so the same step then names the next view.
    const int i = left ? step : n - 1 - step;
    eng::Transform* v = ViewAt(i);
    if (!v) {
      ++step;
      continue;
    }
    SetX(v, X(v) + d, nullptr);
    // With width 600, pivot fraction 0.5 and a centred view as wide, a view wraps once its x falls
    // below -600, when it is fully outside.
    if (left && RightEdge(v) < -w * m_PivotX && wraps < maxWraps) {
      eng::Transform* last = ViewAt(n - 1);
      // The last view has not moved yet, and the wrapped view is visited again at its new
      // position, where it gets d too. Width 600, d = -20, last at 610: the view goes to 1210,
      // then 1190, while the last ends at 590.
      SetX(v, X(last) + w, last);
      // Both counters shift together, because the view at loop position i stands for page
      // LeftPageIndex + i.
      LeftPageId = Wrap(LeftPageId + 1, n);
      LeftPageIndex = Wrap(LeftPageIndex + 1, P);
      // The view now stands at the trailing end, for the page of that loop position.
      if (onItemRender) onItemRender(Wrap(LeftPageIndex + n - 1, P), v);
      ++wraps;
      continue;  // the same loop position now names the next view
    }
    if (!left && LeftEdge(v) > w * m_PivotX && wraps < maxWraps) {
      eng::Transform* first = ViewAt(0);
      SetX(v, X(first) - w, first);
      LeftPageId = Wrap(LeftPageId - 1, n);
      LeftPageIndex = Wrap(LeftPageIndex - 1, P);
      if (onItemRender) onItemRender(Wrap(LeftPageIndex, P), v);
      ++wraps;
      continue;
    }
    const int p = Wrap(LeftPageIndex + i, P);
    // The view within half a width of zero (at the default fraction) becomes the centre. It is
    // rendered again on a page change, not on each small move.
    if (p != mCachePageIndex && std::fabs(X(v)) < w * m_PivotX) {
      mCachePageIndex = p;
      CenterPageId = Wrap(LeftPageId + i, n);
      if (onItemRender) onItemRender(p, v);
    }
    ++step;
  }
}

void VYQPageView::RecordSample(float delta) {
  const int frame = eng::Time::frameCount();
  // One sample per frame; the first one stands.
  if (!m_LastMove.empty() && m_LastMove.back().first == frame) return;
  m_LastMove.emplace_back(frame, delta);
  if (m_LastMove.size() > 5) m_LastMove.erase(m_LastMove.begin());
}

void VYQPageView::OnPointerDown(eng::PointerEventData&) {
  if (TotalPageNum > 1) m_AutoMoving = false;  // a running snap stops where it is
}

void VYQPageView::OnBeginDrag(eng::PointerEventData& e) {
  if (TotalPageNum < 2) return;
  m_AutoMoving = false;
  mStartPos = {e.position.x, e.position.y, 0};
}

void VYQPageView::OnDrag(eng::PointerEventData& e) {
  if (TotalPageNum < 2) return;
  const float s = e.position.x - mStartPos.x;
  // The limit looks at the distance from the drag's start, not at the last delta. On the first
  // page a drag to the left may therefore come back right until the pointer reaches its start.
  if ((mCachePageIndex == 0 && s >= 0) || (mCachePageIndex == TotalPageNum - 1 && s <= 0)) return;
  RecordSample(e.delta.x);
  MoveItem(e.delta.x);
  m_AutoMoving = false;
}

void VYQPageView::OnPointerUp(eng::PointerEventData& e) {
  if (TotalPageNum < 2 || m_AutoMoving) return;
  RecordSample(e.delta.x);
  // A press without a drag also ends here, so a glide stopped by OnPointerDown is taken up again
  // on release.
  StartSnap(0);
}

void VYQPageView::OnEndDrag(eng::PointerEventData& e) {
  if (TotalPageNum < 2) return;
  if (!m_AutoMoving) {
    RecordSample(e.delta.x);
    StartSnap(0);
  }
  mStartPos = eng::Vector3::zero();
}

void VYQPageView::StartToCenter(float) { StartSnap(0); }

namespace {
// The steps add up to 692.7 and are applied within one call. With width 1000 the next view ends
// 307.3 from the centre, inside the 500 limit, so it becomes the centre page and the snap covers
// the rest.
constexpr float kPageMoves[] = {13, 49.8f, 93.1f, 67.1f, 93.1f, 86.6f, 101.7f, 108.2f, 49.8f, 30.3f};
}

// There is no first or last page check as in OnDrag, so paging on from the last page wraps to page
// 0.
void VYQPageView::OnUpPage() {
  for (float m : kPageMoves) {
    RecordSample(-m);
    MoveItem(-m);
  }
  RecordSample(-6.5f);
  StartSnap(0);
}

void VYQPageView::OnDownPage() {
  for (float m : kPageMoves) {
    RecordSample(m);
    MoveItem(m);
  }
  RecordSample(6.5f);
  StartSnap(0);
}

void VYQPageView::StartSnap(int target) {
  m_LastMove.clear();
  if (m_AutoMoving) return;  // a snap is running
  // A snap stopped by a press may not have seen its stop yet; it is replaced.
  if (mSnap.IsRunning()) StopCoroutine(mSnap);
  if (!isActiveAndEnabled()) return;
  mSnap = StartCoroutine(AutoMove(target));
}

// Glides by D in T seconds along 1 - r * r, where r is the share of time left. Width 600, centre
// view at -150, target 0: D = 150 and T = 0.075 s; at half time r = 0.5 and 112.5 is covered.
eng::Routine VYQPageView::AutoMove(int t) {
  m_AutoMoving = true;
  const float w = mRectWidth;
  eng::Transform* centre = CenterPageId < int(m_Items.size()) ? m_Items[size_t(CenterPageId)].get() : nullptr;
  const float c = X(centre);
  const float D = -c - w * float(t);
  // With T = 0 the first check below ends the routine, so the division by T is not reached.
  const float T = w > 0 ? std::fabs(D) / w * 0.3f : 0.0f;
  const float end = eng::Time::time() + T;
  float moved = 0;
  const int targetPage = Wrap(mCachePageIndex + t, TotalPageNum);
  for (;;) {
    const float now = eng::Time::time();
    if (now >= end || !m_AutoMoving) {
      // When time runs out on the expected page, the remaining offset is removed so the view lands
      // exactly on zero. A glide stopped by a press skips this and leaves the views where they
      // are.
      if (mCachePageIndex == targetPage && m_AutoMoving) {
        eng::Transform* v = CenterPageId < int(m_Items.size()) ? m_Items[size_t(CenterPageId)].get() : nullptr;
        MoveItem(-X(v));
      }
      m_AutoMoving = false;
      co_return;
    }
    const float r = (end - now) / T;
    const float e = std::clamp(1 - r * r, 0.0f, 1.0f);
    const float position = D * e;
    // MoveItem takes a relative distance, so just the part not yet covered is passed on.
    MoveItem(position - moved);
    moved = position;
    co_await eng::NextFrame{};
  }
}

// ---- VYQPageView_Ex ----------------------------------------------------------------------------

void VYQPageView_Ex::Prepare() {
  if (!m_ScrollArea) m_ScrollArea = eng::Ref<eng::ScrollRect>(GetComponent<eng::ScrollRect>());
  m_PagePositions.clear();
  PageCount = 0;
  eng::ScrollRect* area = m_ScrollArea.get();
  if (!area || !area->content) {
    eng::Log::Warning("VYQPageView_Ex: no scroll area with a content on " + gameObject()->name());
    return;
  }
  // Inactive children get no page.
  for (eng::GameObject* page : area->content->gameObject()->children())
    if (page->activeSelf()) ++PageCount;
  // Four pages stand at 0, 1/3, 2/3 and 1; a single page stands at 0, which avoids dividing by
  // zero.
  for (int i = 0; i < PageCount; ++i)
    m_PagePositions.push_back(PageCount > 1 ? float(i) / float(PageCount - 1) : 0.0f);
  m_IsReady = true;
}

void VYQPageView_Ex::Start() { Prepare(); }

void VYQPageView_Ex::OnEnable() {
  // Before Start has run, preparing is left to it.
  if (started()) Prepare();
}

void VYQPageView_Ex::OnDisable() { m_IsReady = false; }

void VYQPageView_Ex::OnBeginDrag(eng::PointerEventData&) {
  m_IsDragging = true;
  if (m_ScrollArea) m_DragStartPosition = m_ScrollArea->horizontalNormalizedPosition();
}

void VYQPageView_Ex::OnEndDrag(eng::PointerEventData&) {
  m_IsDragging = false;
  if (!m_ScrollArea || m_PagePositions.empty()) return;  // not prepared: nothing to choose from
  const float current = m_ScrollArea->horizontalNormalizedPosition();
  // Inertia extends the drag: from 0 to 0.1 with Inertia 2 predicts 0.3, which picks the second of
  // four pages; with Inertia 0 it would stay on the first. On a tie the lower page wins.
  const float q = std::clamp(current + (current - m_DragStartPosition) * Inertia, 0.0f, 1.0f);
  int k = 0;
  for (int i = 1; i < int(m_PagePositions.size()); ++i)
    if (std::fabs(m_PagePositions[size_t(i)] - q) < std::fabs(m_PagePositions[size_t(k)] - q)) k = i;
  if (k < PageCount) {
    // m_CurrentPage begins at -1, so the first selection is reported even for page 0. The callback
    // runs before the glide.
    if (k != m_CurrentPage) {
      m_CurrentPage = k;
      if (OnPageChanged) OnPageChanged(k);
    }
    m_TargetPosition = m_PagePositions[size_t(k)];
  } else {
    eng::Log::Warning("由于目标页码和子预制数量不匹配，不做操作：" + std::to_string(k) + "---子预制数量：" +
                      std::to_string(PageCount));
  }
  m_GlideTime = 0;
  m_Arrived = false;
}

void VYQPageView_Ex::Update() {
  if (!m_IsReady || m_IsDragging || m_Arrived || !m_ScrollArea) return;
  m_GlideTime += eng::Time::deltaTime();
  const float f = m_GlideTime * SnapSpeed;
  const float p = m_ScrollArea->horizontalNormalizedPosition();
  // Interpolates from the current position, not from the drag's end, so the steps compound into a
  // soft stop. At f >= 1 it lands exactly on the target: with SnapSpeed 4, after 0.25 s.
  m_ScrollArea->set_horizontalNormalizedPosition(p + std::min(1.0f, std::max(0.0f, f)) * (m_TargetPosition - p));
  if (f >= 1) m_Arrived = true;
}
