// Stable insertion sort for the short lists of raycast hits (no allocation, unlike stable_sort).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace eng::ui_detail {

template <class T, class Less>
void SmallStableSort(std::vector<T>& v, Less less) {
  if (v.size() > 64) {
    std::stable_sort(v.begin(), v.end(), less);
    return;
  }
  for (size_t i = 1; i < v.size(); ++i) {
    size_t j = i;
    while (j > 0 && less(v[i], v[j - 1])) --j;
    if (j != i) std::rotate(v.begin() + std::ptrdiff_t(j), v.begin() + std::ptrdiff_t(i), v.begin() + std::ptrdiff_t(i) + 1);
  }
}

}  // namespace eng::ui_detail
