// VYQScrollList: a recycling list or grid over a scroll area, and UICell, the base of its cells.
//
//   list->onCellForRowAtIndexPath = [this](int i, eng::Transform* cell, UICell* c) { Fill(i, c); };
//   list->set_ChildCount(int(rows.size()));
//
// The component sits on the object of an eng::ScrollRect. It keeps only (visible lines + 1) x
// maxPerLine cell objects, however many items there are: cells that scroll out of view are moved,
// renamed (a cell's object name is the decimal data index it shows) and filled again for the items
// that scroll in. The content and every cell are anchored and pivoted at their top-left corner; a
// vertical list scrolls by raising the content (offset y grows from 0), a horizontal one by moving
// it left (offset x falls from 0). Cells are never destroyed by the list. Main thread only.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/events/event_handlers.h"

namespace eng {
class ScrollRect;
class RectTransform;
}  // namespace eng

/// Base component of cell templates; game cells derive from it so the fill callback gets them typed.
class UICell : public eng::Component {
  ENG_COMPONENT(UICell)
 public:
  /// Stored for the cell's owner; the list never sets it.
  int Idx = 0;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("Idx", &UICell::Idx);
  }
};

class VYQScrollList : public eng::Component,
                      public eng::IBeginDragHandler,
                      public eng::IDragHandler,
                      public eng::IEndDragHandler {
  ENG_COMPONENT(VYQScrollList)
 public:
  enum class Arrangement { Horizontal = 0, Vertical = 1 };
  enum class HorizontalAlign { Left = 0, Middle = 1, Right = 2 };
  enum class VerticalAlign { Top = 0, Middle = 1, Bottom = 2 };
  enum class SMoveType { None = 0, Up = 1, Down = 2 };

  using OnInitVYQScrollList = std::function<void()>;
  using OnFirstInitVYQScrollList = std::function<void()>;
  using OnItemRender = std::function<void(int index, eng::Transform* child)>;
  using OnCellForRowAtIndexPath = std::function<void(int index, eng::Transform* child, UICell* cell)>;

  VYQScrollList();

  // ---- callbacks (forms set them in their init hook, before the list starts) ----
  /// At the end of start-up (typically jumps to a chosen item).
  OnInitVYQScrollList onInitVYQScrollList;
  /// Once in the component's life, after the first item count has been laid out.
  OnFirstInitVYQScrollList onFirstInitVYQScrollList;
  /// For each cell that shows an index, before the cell callback.
  OnItemRender onItemRender;
  /// The form's cell filler; `cell` is the cell's UICell (null when it has none).
  OnCellForRowAtIndexPath onCellForRowAtIndexPath;

  // ---- settings (from the prefab) ----
  /// Extra length added to the content's height.
  int AddContentY = 0;
  Arrangement arrangement = Arrangement::Vertical;
  float rowSpace = 0, columuSpace = 0;
  HorizontalAlign horizontalAlign = HorizontalAlign::Left;
  VerticalAlign verticalAlign = VerticalAlign::Top;
  float marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
  /// A state of the last vertical drag.
  bool IsDragging = false;
  SMoveType MoveType = SMoveType::None;

  // ---- properties ----
  const std::unordered_map<int, eng::Ref<UICell>>& ListCells() const { return mListCells; }
  bool IsFirstInit() const { return mIsFirstInit; }
  bool IsAutoLayout() const { return mIsAutoLayout; }
  void set_IsAutoLayout(bool v) { mIsAutoLayout = v; }
  bool ForceRender() const { return mForceRender; }
  void set_ForceRender(bool v) { mForceRender = v; }
  bool HorizontalCenter() const { return mHorizontalCenter; }
  void set_HorizontalCenter(bool v) { mHorizontalCenter = v; }
  bool IsSort() const { return mIsSort; }
  void set_IsSort(bool v) { mIsSort = v; }
  eng::GameObject* Item() const { return item.get(); }
  /// Plain set (no fitting, no rebuild).
  void set_Item(eng::GameObject* go) { item = go; }
  eng::GameObject* Child() const { return item.get(); }
  void set_Child(eng::GameObject* go) { SetItem(go); }
  eng::ScrollRect* ScrollRect() const { return mScrollRect.get(); }
  eng::Vector2 ViewPort() const { return viewPort; }
  void set_ViewPort(eng::Vector2 v) { SetViewPort(v); }
  eng::Vector2 ItemSize() const { return mItemSize; }
  /// The content's width and height (zero without a content).
  eng::Vector2 ContentSize() const;
  int ChildCount() const { return childCount; }
  /// SetChildCount(value, false): forms set it in their open hook.
  void set_ChildCount(int value) { SetChildCount(value, false); }
  int MaxPerLine() const { return maxPerLine; }
  void set_MaxPerLine(int n) { SetMaxPerLine(n); }
  /// Lines of cells kept (visible lines + 1); 0 until the first build.
  int TotalCount() const { return mTotalCount; }
  /// Data indices shown: [StartIndex, EndIndex).
  int StartIndex() const { return mStartIndex; }
  int EndIndex() const { return mEndIndex; }
  /// The cell pool, in creation order.
  const std::vector<eng::Ref<eng::RectTransform>>& Items() const { return mItems; }

  // ---- operations ----
  /// Re-renders every visible cell.
  void RefreshViewItem();
  /// Scrolls at once by the scroll area's normalized position (line / lines); the cells follow
  /// through the value-changed notification. `ani` changes nothing. A list without items stays put.
  void JumpToViewItem(int index, bool ani);
  /// Places the line of `index` at `align` (0 start edge .. 1 end edge, clamped) of the view, clamped
  /// to the content, then re-renders.
  void JumpToViewItem(int index, float align);
  /// Linear scroll to the line of `index` over `aniTime` seconds (<= 0: at once); a new timed jump
  /// replaces a running one.
  void JumpToViewItemByTime(int index, float aniTime);
  /// Empties the pool and hides every child of the content; the next count change takes them back.
  void Clear();
  /// Null is ignored. Otherwise the template is anchored top-left, its size fitted, and the list rebuilt.
  void SetItem(eng::GameObject* tpl);
  void ReSize(eng::Vector2 nsize);
  void SetViewPort(eng::Vector2 port);
  void SetMaxPerLine(int n);
  void ReBuild();
  void AddChild(int index);
  void RemoveChild(int index);
  /// The count (negative = 0); re-lays the content and re-renders the visible cells.
  void SetChildCount(int value, bool forceRender);
  void BackTop();
  void BackBottom();
  void SetCutContentPosition(eng::Vector2 pos);
  eng::Vector2 GetCutContentPosition() const;
  void SetArrangement(int v) { arrangement = Arrangement(v); }
  void SetHorizontal(int v) { horizontalAlign = HorizontalAlign(v); }
  void SetVerticle(int v) { verticalAlign = VerticalAlign(v); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;

  template <class B>
  static void Reflect(B& b);

 private:
  void OnValueChanged(eng::Vector2 normalized);
  int GetCurLineIndex() const;
  void UpdateRectItem(int curLineIndex, bool forceRender);
  void OnCellForRowAtIndex(eng::Transform* child, int idx);
  /// Top-left corner of data index i relative to the content's top-left corner (y up).
  eng::Vector2 CellPosition(int index) const;
  void PlaceCell(eng::RectTransform* cell, int index);
  void ApplySort(eng::GameObject* cell, int k, int line) const;
  float Pitch() const;
  eng::Vector2 ClampedJumpOffset(int line, float align) const;
  eng::Routine TimedJump(int index, float aniTime);
  int Lines() const;

  std::unordered_map<int, eng::Ref<UICell>> mListCells;
  bool mIsFirstInit = true;
  bool mIsAutoLayout = true;
  bool mForceRender = false;
  bool mHorizontalCenter = false;
  bool mIsSort = false;
  eng::Ref<eng::GameObject> item;
  eng::Ref<eng::ScrollRect> mScrollRect;
  eng::Vector2 viewPort;
  eng::Ref<eng::RectTransform> mContent;
  eng::Vector2 mItemSize;
  std::vector<eng::Ref<eng::RectTransform>> mItems;
  // Scratch of one update, indexed by (data index - mStartIndex); kept between updates.
  std::vector<char> mHideIdxItems;
  std::vector<int> mContains;
  std::vector<int> mOutOfContains;
  int childCount = 0;
  int mScrollLineIndex = 0;
  int mTotalCount = 0;
  eng::Vector2 mStartPos;
  int mStartIndex = 0, mEndIndex = 0;
  int maxPerLine = 1;
  eng::Vector2 mTempVector2;
  eng::Vector2 mBeginPos;
  eng::RoutineHandle mJump;
  int mValueListener = 0;
};

ENG_ENUM_NAMES(VYQScrollList::Arrangement, {"Horizontal", 0}, {"Vertical", 1})
ENG_ENUM_NAMES(VYQScrollList::HorizontalAlign, {"Left", 0}, {"Middle", 1}, {"Right", 2})
ENG_ENUM_NAMES(VYQScrollList::VerticalAlign, {"Top", 0}, {"Middle", 1}, {"Bottom", 2})
ENG_ENUM_NAMES(VYQScrollList::SMoveType, {"None", 0}, {"Up", 1}, {"Down", 2})

template <class B>
void VYQScrollList::Reflect(B& b) {
  Component::Reflect(b);
  b.Field("AddContentY", &VYQScrollList::AddContentY);
  b.Field("mIsAutoLayout", &VYQScrollList::mIsAutoLayout);
  b.Field("arrangement", &VYQScrollList::arrangement);
  b.Field("rowSpace", &VYQScrollList::rowSpace);
  b.Field("columuSpace", &VYQScrollList::columuSpace);
  b.Field("horizontalAlign", &VYQScrollList::horizontalAlign);
  b.Field("verticalAlign", &VYQScrollList::verticalAlign);
  b.Field("marginTop", &VYQScrollList::marginTop);
  b.Field("marginBottom", &VYQScrollList::marginBottom);
  b.Field("marginLeft", &VYQScrollList::marginLeft);
  b.Field("marginRight", &VYQScrollList::marginRight);
  b.Field("mForceRender", &VYQScrollList::mForceRender);
  b.Field("mHorizontalCenter", &VYQScrollList::mHorizontalCenter);
  b.Field("mIsSort", &VYQScrollList::mIsSort);
  b.Field("item", &VYQScrollList::item);
  b.Field("maxPerLine", &VYQScrollList::maxPerLine);
}
