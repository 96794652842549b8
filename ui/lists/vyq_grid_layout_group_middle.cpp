/*
 * Turns a width into a column count and places the cells from it. ColumnsFor feeds both the height
 * request and the placement, so the two agree on the rows as long as the width stays the same.
 * Both coordinates are written in SetLayoutVertical; the horizontal pass just sets size and
 * anchors.
 */
#include "ui/lists/vyq_grid_layout_group_middle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/rect_transform.h"

int VYQGridLayoutGroupMiddle::ColumnsFor(float width) const {
  // Without a positive pitch the division has no meaning, so the cells share a single row.
  if (m_CellSize.x + m_Spacing.x <= 0) return INT_MAX;
  // n cells have n - 1 gaps, so one spacing is added back; 0.001 absorbs float rounding. Width
  // 320, cell 100, spacing 10: 330 / 110 = 3 columns.
  return std::max(1, int(std::floor((width - float(padding_.horizontal()) + m_Spacing.x + 0.001f) /
                                    (m_CellSize.x + m_Spacing.x))));
}

void VYQGridLayoutGroupMiddle::CalculateLayoutInputHorizontal() {
  eng::LayoutGroup::CalculateLayoutInputHorizontal();
  SetLayoutInputForAxis(0, 0, -1, 0);
}

void VYQGridLayoutGroupMiddle::CalculateLayoutInputVertical() {
  eng::RectTransform* self = rectTransform();
  const int n = int(rectChildren_.size());
  const int columns = ColumnsFor(self ? self->rect().width : 0);
  const int rows = int(std::ceil(float(n) / float(columns)));
  const float h = float(rows) * (m_CellSize.y + m_Spacing.y) + float(padding_.vertical()) - m_Spacing.y;
  SetLayoutInputForAxis(h, h, -1, 1);
}

void VYQGridLayoutGroupMiddle::SetLayoutHorizontal() {
  for (eng::RectTransform* rt : rectChildren_)
    rt->SetPlacement(eng::Vector2::up(), eng::Vector2::up(), rt->anchoredPosition(), m_CellSize);
}

void VYQGridLayoutGroupMiddle::SetLayoutVertical() {
  eng::RectTransform* self = rectTransform();
  if (!self) return;
  const int n = int(rectChildren_.size());
  if (n == 0) return;
  const float W = self->rect().width, H = self->rect().height;
  const float cw = m_CellSize.x, ch = m_CellSize.y, sx = m_Spacing.x, sy = m_Spacing.y;
  const int C = ColumnsFor(W);
  int R = INT_MAX;
  if (ch + sy > 0) R = std::max(1, int(std::floor((H - float(padding_.vertical()) + sy + 0.001f) / (ch + sy))));
  const int L = int(std::ceil(float(n) / float(C)));
  // The block being aligned counts no more columns than there are cells and no more rows than fit
  // the height.
  const int m = std::min(n, C), k = std::min(L, R);
  const float x0 = GetStartOffset(0, cw * float(m) + sx * float(m - 1));
  const float y0 = GetStartOffset(1, ch * float(k) + sy * float(k - 1));
  const int r = n % C;
  for (int i = 0; i < n; ++i) {
    const int row = i / C, column = i % C;
    float x;
    if (n > C && r > 0 && i >= C && row == L - 1) {
      // The short last row spreads over the width of a full one.
      const float step = (cw + sx) * float(C - 1) / float(r);
      // Three columns, pitch 110, two cells left: step = 110 * 2 / 2 = 110, giving x0 + 55 and x0
      // + 165, centred under the full rows.
      x = x0 + step * 0.5f + step * float(column);
    } else {
      x = x0 + (cw + sx) * float(column);
    }
    const float y = y0 + (ch + sy) * float(row);
    SetChildAlongAxis(rectChildren_[size_t(i)], 0, x, cw);
    SetChildAlongAxis(rectChildren_[size_t(i)], 1, y, ch);
  }
}
