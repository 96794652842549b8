// A grid layout group that fills rows left to right and top to bottom like a plain grid, but
// spreads an incomplete last row evenly across the width of a full row instead of leaving it flush
// left: with 3 columns a last row of one cell sits under the middle column. Cells take the cell
// size and hang from their top-left corner; padding and child alignment place the block.
#pragma once

#include "engine/ui/layout.h"

class VYQGridLayoutGroupMiddle : public eng::LayoutGroup {
  ENG_COMPONENT(VYQGridLayoutGroupMiddle)
 public:
  eng::Vector2 cellSize() const { return m_CellSize; }
  void set_cellSize(eng::Vector2 v) { SetProperty(m_CellSize, v); }
  eng::Vector2 spacing() const { return m_Spacing; }
  void set_spacing(eng::Vector2 v) { SetProperty(m_Spacing, v); }

  /// Gathers the children; the group reports no width of its own.
  void CalculateLayoutInputHorizontal() override;
  /// Minimum and preferred height: the rows the children need at the current width.
  void CalculateLayoutInputVertical() override;
  /// Cells take the cell size, anchored at the top-left corner.
  void SetLayoutHorizontal() override;
  /// Places the cells, spreading an incomplete last row.
  void SetLayoutVertical() override;

  /// Columns that fit a width (at least one).
  int ColumnsFor(float width) const;

  template <class B>
  static void Reflect(B& b) {
    eng::LayoutGroup::Reflect(b);
    b.Field("m_CellSize", &VYQGridLayoutGroupMiddle::m_CellSize);
    b.Field("m_Spacing", &VYQGridLayoutGroupMiddle::m_Spacing);
  }

 protected:
  eng::Vector2 m_CellSize{100, 100};
  eng::Vector2 m_Spacing{0, 0};
};
