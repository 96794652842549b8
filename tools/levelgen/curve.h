// The shipped level set: which map brings in which element, and how size, block count, colours and
// difficulty rise along the set.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelgen/generator.h"

namespace lvl::gen {

/// Maps up to this id are made by hand; they bring in the first elements, one a map, and their
/// rows carry those NewElementType values.
constexpr int kHandMadeLast = 8;
/// The maps up to this id bring in the remaining elements and grow the board; the maps after it
/// mix every element on full boards, in rounds of five that end on a hard map.
constexpr int kFirstStageLast = 60;
/// The last map of the shipped set (and of its loop).
constexpr int kSetLast = 330;

struct Planned {
  int id = 0;
  Recipe recipe;
  /// The element this map introduces (its NewElementType), 0 none.
  int newElement = 0;
};

struct SetPlan {
  std::vector<Planned> maps;
  /// The "Common" loop rows for the set; a begin of 0 keeps the one the tables have.
  int loopBegin = 0, loopEnd = 0;
};

SetPlan Curve(int first, int last, uint32_t seed, const std::vector<Element>& fresh);

/// How far up a map's difficulty windows sit (Recipe::shift): 0 in the first stage, then rising.
int BandShift(int mapId);

/// The seed a map of a set is made with.
uint32_t MapSeed(uint32_t seed, int mapId);

}  // namespace lvl::gen
