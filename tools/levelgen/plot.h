// The picture of a level set's curve: for each map the drags its solution takes and the boards the
// solver searched for it, coloured by the map's difficulty, with the maps that bring in an element
// marked. levelgen writes it as a PNG beside the docs.
#pragma once

#include <string>
#include <vector>

namespace lvl::gen {

struct CurvePoint {
  int id = 0;
  int moves = 0;
  int restMoves = 0;  // drags that only make room
  long long boards = 0;
  int difficulty = 1;
  int newElement = 0;  // NewElementType, 0 none
};

/// Draws the curve and writes it as a PNG; false with `error` when the file cannot be written.
bool WriteCurvePng(const std::vector<CurvePoint>& points, const std::string& path, std::string* error);

}  // namespace lvl::gen
