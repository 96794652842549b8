/*
 * Shows a long list through a small set of cells that are handed on to new entries as the content
 * scrolls. A cell's object name holds the data index it shows, and UpdateRectItem reads the names
 * back to decide which cells to keep, hide or reuse. Setup runs in a chain: Start measures the
 * viewport, SetItem derives the cell size, ReBuild works out the origin and window size, and
 * SetChildCount creates cells and sizes the content. After that, scrolling reaches UpdateRectItem
 * through OnValueChanged when the first line changes.
 */
#include "ui/lists/vyq_scroll_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/log/vyq_debug.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/rect_transform.h"

using eng::GameObject;
using eng::RectTransform;
using eng::Vector2;

namespace {

// Content and cells share this corner as anchor and pivot, so cell positions run right with
// positive x and down with negative y.
constexpr Vector2 kTopLeft{0, 1};

void AnchorTopLeft(RectTransform* rt) {
  rt->set_anchorMin(kTopLeft);
  rt->set_anchorMax(kTopLeft);
  rt->set_pivot(kTopLeft);
}

/// The data index a cell shows, read back from its name; -1 for a name that is not one.
int IndexFromName(const std::string& name) {
  int v = -1;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
  // The whole name must be a number: "12" gives 12, "12a" gives -1. As window indices start at 0,
  // a cell with -1 counts as free.
  if (ec != std::errc() || ptr != name.data() + name.size()) return -1;
  return v;
}

void SetShown(GameObject* go, bool shown) {
  if (go->activeSelf() != shown) go->SetActive(shown);
}

// Rounds up: 7 cells at 3 per line need (7 + 2) / 3 = 3 lines. A divisor below 1 gives 0.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

VYQScrollList::VYQScrollList() {
  mHideIdxItems.reserve(32);
  mContains.reserve(32);
  mOutOfContains.reserve(32);
}

void VYQScrollList::Awake() {
  mIsFirstInit = true;
  mScrollRect = GetComponent<eng::ScrollRect>();
  if (eng::ScrollRect* s = mScrollRect.get()) mContent = s->content;
  // CellPosition and GetCurLineIndex measure from the top-left corner and rely on this anchor.
  if (RectTransform* c = mContent.get()) AnchorTopLeft(c);
}

void VYQScrollList::Start() {
  if (maxPerLine < 1) maxPerLine = 1;
  eng::ScrollRect* s = mScrollRect.get();
  if (!mContent) {
    VYQDebug::LogD("ScrollRect {0} Has No Content, Please Check And Retry.", gameObject()->name());
    return;
  }
  RectTransform* vp = s->viewport.get();
  // A viewport with no width is not usable for the layout, so the list's own rect stands in.
  if (vp && vp->rect().width != 0) {
    viewPort = vp->rect().size();
  } else if (auto* own = gameObject()->GetComponent<RectTransform>()) {
    viewPort = own->rect().size();
  }
  // SetItem ends in ReBuild, so one build runs on either branch.
  if (GameObject* tpl = item.get()) SetItem(tpl);
  else ReBuild();
  if (onInitVYQScrollList) onInitVYQScrollList();
}

void VYQScrollList::OnDestroy() {
  // The handler captures this object, so it must be gone from the scroll rect before the list is.
  if (eng::ScrollRect* s = mScrollRect.get(); s && mValueListener) s->onValueChanged.RemoveListener(mValueListener);
  mValueListener = 0;
}

eng::Vector2 VYQScrollList::ContentSize() const {
  RectTransform* c = mContent.get();
  return c ? c->rect().size() : Vector2::zero();
}

// The distance from one line to the next along the scroll direction.
float VYQScrollList::Pitch() const {
  return arrangement == Arrangement::Vertical ? mItemSize.y + rowSpace : mItemSize.x + columuSpace;
}

int VYQScrollList::Lines() const { return CeilDiv(childCount, maxPerLine); }

void VYQScrollList::SetItem(GameObject* tpl) {
  if (!tpl) return;
  auto* rt = tpl->GetComponent<RectTransform>();
  if (!rt) {
    VYQDebug::Error("VYQScrollList: the cell template " + tpl->name() + " has no RectTransform");
    return;
  }
  item = tpl;
  // The size is read before the anchors change, because a rect with stretched anchors changes size
  // with them. With both anchors on one point, sizeDelta is the size itself.
  Vector2 size = rt->rect().size();
  AnchorTopLeft(rt);
  rt->set_anchoredPosition(Vector2::zero());
  rt->set_sizeDelta(size);
  float w = size.x, h = size.y;
  const int n = std::max(1, maxPerLine);
  if (arrangement == Arrangement::Vertical) {
    // e is the width each cell may take. Viewport 620, three per line, spacing 10, no margins: e =
    // (620 - 20) / 3 = 200. With auto layout a 250 x 100 cell shrinks to 200 x 80, keeping its
    // shape, while a 150 wide cell keeps its size and the spacing grows to (620 - 450) / 2 = 85.
    float e = (viewPort.x - columuSpace * float(n - 1) - marginLeft - marginRight) / float(n);
    // A single cell per line is just narrowed and keeps its height; this also keeps n - 1 = 0 out
    // of the division below.
    if (n < 2) {
      if (w > e) w = e;
    } else if (mIsAutoLayout) {
      if (w > e) {
        h = h * e / w;
        w = e;
      } else if (w < e) {
        columuSpace = (viewPort.x - w * float(n) - marginLeft - marginRight) / float(n - 1);
      }
    }
  } else {
    // The same fitting with the axes swapped: a line is now a column, so height is limited and
    // rowSpace takes up the slack.
    float e = (viewPort.y - rowSpace * float(n - 1) - marginTop - marginBottom) / float(n);
    if (n < 2) {
      if (h > e) h = e;
    } else if (mIsAutoLayout) {
      if (h > e) {
        w = w * e / h;
        h = e;
      } else if (h < e) {
        rowSpace = (viewPort.y - h * float(n) - marginTop - marginBottom) / float(n - 1);
      }
    }
  }
  mItemSize = {w, h};
  ReBuild();
}

void VYQScrollList::ReSize(Vector2 nsize) {
  // SetItem may have stretched this spacing for the old viewport; starting from 0 keeps that out
  // of the new fit.
  columuSpace = 0;
  if (eng::ScrollRect* s = mScrollRect.get())
    if (RectTransform* vp = s->viewport.get(); vp && vp->rect().width != 0) viewPort = vp->rect().size();
  if (GameObject* tpl = item.get()) {
    // A zero size means the template keeps its own.
    if (nsize != Vector2::zero())
      if (auto* rt = tpl->GetComponent<RectTransform>()) rt->set_sizeDelta(nsize);
    SetItem(tpl);
  }
}

void VYQScrollList::SetViewPort(Vector2 port) {
  // Differences under 0.00001 do not justify a rebuild.
  if ((port - viewPort).sqrMagnitude() < 1e-10f) return;
  viewPort = port;
  ReBuild();
}

void VYQScrollList::SetMaxPerLine(int n) {
  // Zero cells per line would divide by zero everywhere; one is the nearest meaningful layout.
  maxPerLine = std::max(1, n);
  ReBuild();
}

void VYQScrollList::ReBuild() {
  eng::ScrollRect* s = mScrollRect.get();
  RectTransform* content = mContent.get();
  if (!s || !content || !item) return;
  if (maxPerLine < 1) maxPerLine = 1;

  // The cells are hidden and forgotten here, not destroyed; SetChildCount picks the same children
  // up again.
  mItems.clear();
  for (GameObject* child : content->gameObject()->children()) SetShown(child, false);

  const float W = mItemSize.x, H = mItemSize.y;
  const float n = float(maxPerLine);
  if (Pitch() <= 0) {
    VYQDebug::Error("VYQScrollList: cell size and spacing leave no room on " + gameObject()->name());
    // A zero window makes SetChildCount store the count and stop, and keeps the divisions below
    // away from a zero pitch.
    mTotalCount = 0;
    return;
  }
  if (arrangement == Arrangement::Vertical) {
    mStartPos.y = -marginTop;
    const float block = W * n + columuSpace * (n - 1);
    switch (horizontalAlign) {
      case HorizontalAlign::Left: mStartPos.x = marginLeft; break;
      case HorizontalAlign::Middle: mStartPos.x = viewPort.x / 2 - block / 2; break;
      case HorizontalAlign::Right: mStartPos.x = viewPort.x - marginRight - block; break;
    }
    // Lines in the window, with one to spare: viewport 500, cell 100, no spacing gives 600 / 100 +
    // 1 = 7, while at most 6 lines show at a time.
    mTotalCount = int(std::floor((viewPort.y + H) / (H + rowSpace))) + 1;
  } else {
    mStartPos.x = marginLeft;
    const int f = int(std::floor((viewPort.x + W) / (W + columuSpace)));
    mTotalCount = f + 1;
    const float block = H * n + rowSpace * (n - 1);
    switch (verticalAlign) {
      case VerticalAlign::Top: mStartPos.y = -marginTop; break;
      case VerticalAlign::Middle:
        mStartPos.y = -(viewPort.y / 2 - block / 2);
        // A row too short to fill the view is centred: viewport 500, three cells of 100, no
        // spacing starts at 250 - 150 = 100. The count at build time decides.
        if (mHorizontalCenter && childCount < f)
          mStartPos.x = viewPort.x / 2 - (W * float(childCount) + columuSpace * float(childCount - 1)) / 2;
        break;
      case VerticalAlign::Bottom: mStartPos.y = -(viewPort.y - marginBottom - block); break;
    }
  }
  SetChildCount(childCount, false);
  BackTop();
  // Clearing first keeps a repeated build from leaving two handlers.
  s->onValueChanged.RemoveAllListeners();
  mValueListener = s->onValueChanged.AddListener([this](Vector2 v) { OnValueChanged(v); });
}

Vector2 VYQScrollList::CellPosition(int index) const {
  const int line = index / maxPerLine, slot = index % maxPerLine;
  const float W = mItemSize.x, H = mItemSize.y;
  if (arrangement == Arrangement::Vertical)
    return {mStartPos.x + float(slot) * (W + columuSpace), mStartPos.y - float(line) * (H + rowSpace)};
  return {mStartPos.x + float(line) * (W + columuSpace), mStartPos.y - float(slot) * (H + rowSpace)};
}

void VYQScrollList::PlaceCell(RectTransform* cell, int index) {
  mTempVector2 = CellPosition(index);
  cell->set_anchoredPosition(mTempVector2);
}

void VYQScrollList::SetChildCount(int value, bool /*forceRender*/) {
  childCount = std::max(0, value);
  if (mTotalCount < 1) return;  // not built yet: the build lays the count out
  RectTransform* content = mContent.get();
  GameObject* tpl = item.get();
  // Cells are created for the window, not for the data: 10000 entries with 7 lines of 3 need 21
  // cells.
  const int want = std::min(value, mTotalCount * maxPerLine);
  while (content && int(mItems.size()) < want) {
    const int p = int(mItems.size());
    RectTransform* cell = nullptr;
    // An existing child at this position is taken before the template is copied, which is how a
    // rebuild reuses its cells.
    if (GameObject* existing = content->gameObject()->GetChild(p)) cell = existing->GetComponent<RectTransform>();
    if (!cell) {
      if (!tpl) break;
      GameObject* copy = eng::Instantiate(tpl, content);
      if (!copy) break;
      copy->transform()->set_localScale(eng::Vector3::one());
      cell = copy->GetComponent<RectTransform>();
      if (!cell) break;
    }
    AnchorTopLeft(cell);
    // The name is the cell's record of its index; UpdateRectItem depends on it.
    cell->gameObject()->set_name(std::to_string(p));
    mItems.emplace_back(cell);
    cell->set_sizeDelta(mItemSize);
    PlaceCell(cell, p);
  }
  if (!content) return;

  const int L = Lines();
  Vector2 offset = content->anchoredPosition();
  if (arrangement == Arrangement::Vertical) {
    const float height = marginTop + marginBottom + mItemSize.y * float(L) + rowSpace * float(L - 1) + float(AddContentY);
    content->set_sizeDelta({viewPort.x, height});
    // When the count shrinks, the offset is pulled back to the new end: height 900 in a viewport
    // of 500 allows at most 400. The horizontal case mirrors this with negative offsets, down to
    // -400.
    if (height > viewPort.y && offset.y > height - viewPort.y) content->set_anchoredPosition({offset.x, height - viewPort.y});
  } else {
    const float width = marginLeft + marginRight + mItemSize.x * float(L) + columuSpace * float(L - 1);
    content->set_sizeDelta({width, viewPort.y + float(AddContentY)});
    if (width > viewPort.x && offset.x < viewPort.x - width) content->set_anchoredPosition({viewPort.x - width, offset.y});
  }
  // Forced, because the data behind unchanged indices may be different now.
  UpdateRectItem(GetCurLineIndex(), true);
  if (mIsFirstInit) {
    if (onFirstInitVYQScrollList) onFirstInitVYQScrollList();
    mIsFirstInit = false;
  }
}

int VYQScrollList::GetCurLineIndex() const {
  RectTransform* content = mContent.get();
  if (!content) return 0;
  Vector2 offset = content->anchoredPosition();
  float a = arrangement == Arrangement::Vertical ? offset.y - marginTop + rowSpace : -offset.x - marginLeft + columuSpace;
  // Content pulled past its start still reports the first line.
  if (a < 0) return 0;
  const float pitch = Pitch();
  return pitch > 0 ? int(std::floor(a / pitch)) : 0;
}

void VYQScrollList::OnValueChanged(Vector2 /*normalized*/) {
  const int line = GetCurLineIndex();
  // Cells move along with the content, so they are handed out again just when the first line
  // changes.
  if (line != mScrollLineIndex) UpdateRectItem(line, false);
}

void VYQScrollList::RefreshViewItem() { UpdateRectItem(GetCurLineIndex(), true); }

void VYQScrollList::ApplySort(GameObject* cell, int k, int line) const {
  if (!mIsSort) return;
  // Keeps sibling order close to data order: moving back, a cell goes to its slot in the window;
  // otherwise it goes to the end. mScrollLineIndex must still hold the previous line here.
  if (line < mScrollLineIndex) cell->SetSiblingIndex(k - mStartIndex);
  else cell->SetSiblingIndex(cell->parent() ? cell->parent()->childCount() - 1 : 0);
}

void VYQScrollList::UpdateRectItem(int curLineIndex, bool forceRender) {
  // BackBottom can ask for a negative line when the list is shorter than the window; the cells
  // then stay as they are.
  if (curLineIndex < 0) return;
  mStartIndex = curLineIndex * maxPerLine;
  mEndIndex = std::min(maxPerLine * (curLineIndex + mTotalCount), childCount);
  const int window = std::max(0, mEndIndex - mStartIndex);
  // For each slot in the window, mContains holds the position in mItems of the cell already
  // showing it, or -1; mHideIdxItems marks cells that were hidden until now.
  mContains.assign(size_t(window), -1);
  mHideIdxItems.assign(size_t(window), 0);
  mOutOfContains.clear();

  for (int p = 0; p < int(mItems.size()); ++p) {
    RectTransform* cell = mItems[size_t(p)].get();
    if (!cell) continue;  // destroyed from outside: not usable any more
    GameObject* go = cell->gameObject();
    // First pass: sort the cells by the index in their name. Those outside the window are hidden
    // and become the stock for the second pass.
    const int k = IndexFromName(go->name());
    if (k < mStartIndex || k >= mEndIndex) {
      mOutOfContains.push_back(p);
      SetShown(go, false);
    } else {
      if (!go->activeSelf()) mHideIdxItems[size_t(k - mStartIndex)] = 1;
      SetShown(go, true);
      mContains[size_t(k - mStartIndex)] = p;
    }
  }

  // Second pass: fill empty slots from the stock. Cells that already show the right index keep
  // their place and content unless a render is forced.
  size_t nextFree = 0;
  for (int k = mStartIndex; k < mEndIndex; ++k) {
    const int slot = k - mStartIndex;
    int p = mContains[size_t(slot)];
    if (p < 0) {
      if (nextFree >= mOutOfContains.size()) continue;  // fewer cells than the window (count still growing)
      p = mOutOfContains[nextFree++];
      RectTransform* cell = mItems[size_t(p)].get();
      GameObject* go = cell->gameObject();
      SetShown(go, true);
      PlaceCell(cell, k);
      ApplySort(go, k, curLineIndex);
      // Renamed before the callbacks, so they see the new index, and the next pass finds the cell
      // by it.
      go->set_name(std::to_string(k));
      if (onItemRender) onItemRender(k, cell);
      OnCellForRowAtIndex(cell, k);
    } else if (forceRender || (mForceRender && mHideIdxItems[size_t(slot)])) {
      RectTransform* cell = mItems[size_t(p)].get();
      ApplySort(cell->gameObject(), k, curLineIndex);
      if (onItemRender) onItemRender(k, cell);
      OnCellForRowAtIndex(cell, k);
    }
  }
  // Stored last, because ApplySort compares against the former line.
  mScrollLineIndex = curLineIndex;
  mOutOfContains.clear();
}

void VYQScrollList::OnCellForRowAtIndex(eng::Transform* child, int idx) {
  if (!onCellForRowAtIndexPath) return;
  const int key = child->gameObject()->GetInstanceID();
  UICell* cell = nullptr;
  auto it = mListCells.find(key);
  if (it == mListCells.end()) {
    cell = child->gameObject()->GetComponent<UICell>();
    // A missing UICell is remembered too, so the component is looked up once per object.
    mListCells.emplace(key, eng::Ref<UICell>(cell));
  } else {
    cell = it->second.get();
  }
  onCellForRowAtIndexPath(idx, child, cell);
}

void VYQScrollList::BackTop() {
  if (RectTransform* c = mContent.get()) c->set_anchoredPosition(Vector2::zero());
  // Refreshes directly instead of waiting for a scroll event.
  UpdateRectItem(0, true);
}

void VYQScrollList::BackBottom() {
  RectTransform* c = mContent.get();
  if (!c) return;
  Vector2 size = c->rect().size();
  if (arrangement == Arrangement::Vertical) c->set_anchoredPosition({0, size.y - viewPort.y});
  else c->set_anchoredPosition({viewPort.x - size.x, 0});
  UpdateRectItem(Lines() + 1 - mTotalCount, true);
}

void VYQScrollList::SetCutContentPosition(Vector2 pos) {
  if (RectTransform* c = mContent.get()) c->set_anchoredPosition(pos);
}

Vector2 VYQScrollList::GetCutContentPosition() const {
  RectTransform* c = mContent.get();
  return c ? c->anchoredPosition() : Vector2::zero();
}

// The index is checked for its sign; the refresh in SetChildCount renders the whole window again,
// so the owner's data should hold the new entry before this call.
void VYQScrollList::AddChild(int index) {
  if (index < 0) return;
  SetChildCount(childCount + 1, false);
}

void VYQScrollList::RemoveChild(int index) {
  if (index < 0 || index >= childCount) return;
  SetChildCount(childCount - 1, false);
}

// Drops the cell list but keeps the children and childCount; the next SetChildCount takes the
// hidden cells back.
void VYQScrollList::Clear() {
  mItems.clear();
  if (RectTransform* c = mContent.get())
    for (GameObject* child : c->gameObject()->children()) SetShown(child, false);
}

void VYQScrollList::JumpToViewItem(int index, bool /*ani*/) {
  eng::ScrollRect* s = mScrollRect.get();
  const int lines = Lines();
  // Lines() is also 0 when maxPerLine is below 1, so the division below is covered.
  if (!s || lines == 0) return;  // nothing to jump to: the position stays
  const float f = float(index / maxPerLine) / float(lines);
  // Vertical positions count from the bottom, with 1 at the top. Entry 30 at 3 per line in 20
  // lines: f = 10 / 20, position 0.5.
  if (arrangement == Arrangement::Vertical) s->set_verticalNormalizedPosition(1 - f);
  else s->set_horizontalNormalizedPosition(f);
}

Vector2 VYQScrollList::ClampedJumpOffset(int line, float align) const {
  align = eng::Mathf::Clamp01(align);
  const float P = Pitch();
  const Vector2 content = ContentSize();
  if (arrangement == Arrangement::Vertical) {
    float y = marginTop + P * float(line) + align * (P - viewPort.y);
    if (y < 0) y = 0;
    else if (y > content.y - viewPort.y) y = content.y - viewPort.y;
    return {0, y};
  }
  float x = -marginLeft - (P * float(line) + align * (P - viewPort.x));
  if (x < viewPort.x - content.x) x = viewPort.x - content.x;
  else if (x > 0) x = 0;
  return {x, 0};
}

void VYQScrollList::JumpToViewItem(int index, float align) {
  RectTransform* c = mContent.get();
  if (!c || maxPerLine < 1) return;
  // Remaining scroll speed would carry the content away from the target.
  if (eng::ScrollRect* s = mScrollRect.get()) s->StopMovement();
  c->set_anchoredPosition(ClampedJumpOffset(index / maxPerLine, align));
  UpdateRectItem(GetCurLineIndex(), true);
}

void VYQScrollList::JumpToViewItemByTime(int index, float aniTime) {
  if (aniTime <= 0) {
    JumpToViewItem(index, 0.0f);
    return;
  }
  // Two running jumps would both write the position.
  if (mJump) StopCoroutine(mJump);
  mJump = StartCoroutine(TimedJump(index, aniTime));
}

eng::Routine VYQScrollList::TimedJump(int index, float aniTime) {
  if (!mContent || maxPerLine < 1) co_return;
  if (eng::ScrollRect* s = mScrollRect.get()) s->StopMovement();
  const Vector2 start = mContent->anchoredPosition();
  // Fixed at the start; a count that changes during the glide does not move the target.
  const Vector2 target = ClampedJumpOffset(index / maxPerLine, 0);
  float elapsed = 0;
  while (elapsed < aniTime) {
    // Fetched again after each wait, since the content may be destroyed between frames.
    RectTransform* c = mContent.get();
    if (!c) co_return;
    c->set_anchoredPosition(start + (target - start) * eng::Mathf::Clamp01(elapsed / aniTime));
    elapsed += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  if (RectTransform* c = mContent.get()) {
    // The loop ends without writing the final position, so it is set here, then the window is
    // rendered for it.
    c->set_anchoredPosition(target);
    UpdateRectItem(GetCurLineIndex(), true);
  }
}

void VYQScrollList::OnBeginDrag(eng::PointerEventData& e) {
  IsDragging = true;
  mBeginPos = e.position;
}

void VYQScrollList::OnDrag(eng::PointerEventData& e) {
  if (arrangement != Arrangement::Vertical) return;
  // Direction is judged against the start of the drag, not the last event; an equal height leaves
  // MoveType as it was.
  if (e.position.y > mBeginPos.y) MoveType = SMoveType::Up;
  else if (e.position.y < mBeginPos.y) MoveType = SMoveType::Down;
}

void VYQScrollList::OnEndDrag(eng::PointerEventData&) { IsDragging = false; }
