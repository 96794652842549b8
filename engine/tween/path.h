// A 3D path through way points, sampled so that it can be followed at constant speed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace eng {

enum class PathType : uint8_t {
  /// Straight lines between the points.
  Linear,
  /// A Catmull-Rom curve through every point (end tangents from the end points themselves).
  CatmullRom,
};

class TweenPath {
 public:
  /// Builds the path. `resolution` is the number of samples per segment used to measure it (at
  /// least 1). Fewer than two points give a path of length 0 that stays on the first point, if any.
  void Build(std::vector<Vector3> points, PathType type, int resolution);

  /// Point at `fraction` (clamped to [0, 1]) of the path's length: equal steps of the fraction move
  /// equal distances along the sampled path.
  Vector3 Evaluate(float fraction) const;
  /// Point at curve parameter `u` in [0, segments]: segment floor(u), local parameter u - floor(u).
  Vector3 PointAt(float u) const;

  float length() const { return length_; }
  int segments() const { return points_.size() < 2 ? 0 : int(points_.size()) - 1; }
  const std::vector<Vector3>& points() const { return points_; }
  /// Moves every point by `offset` (lengths are unchanged).
  void Translate(Vector3 offset);

 private:
  std::vector<Vector3> points_;
  std::vector<float> distance_;  // cumulative length at each sample, segments * resolution + 1
  PathType type_ = PathType::CatmullRom;
  int resolution_ = 10;
  float length_ = 0;
};

}  // namespace eng
