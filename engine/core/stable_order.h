// A stable sort that takes no memory: std::stable_sort asks the heap for a buffer on every call, and
// the lists sorted every frame (cameras, canvases) are a handful of entries already in order.
#pragma once

#include <utility>

namespace eng {

/// Insertion sort: stable, in place, linear on sorted input.
template <class It, class Less>
void StableOrder(It first, It last, Less less) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i) {
    auto v = std::move(*i);
    It j = i;
    for (; j != first && less(v, *(j - 1)); --j) *j = std::move(*(j - 1));
    *j = std::move(v);
  }
}

}  // namespace eng
