/*
 * Build samples the curve through PointAt and stores the running length at each sample. Evaluate
 * searches that table to turn a fraction of the length into a curve parameter, then calls PointAt.
 * Build must set the points, type and resolution before it samples.
 */
#include "engine/tween/path.h"

#include <algorithm>

namespace eng {

void TweenPath::Build(std::vector<Vector3> points, PathType type, int resolution) {
  points_ = std::move(points);
  type_ = type;
  resolution_ = std::max(1, resolution);
  distance_.clear();
  length_ = 0;
  int segs = segments();
  if (segs == 0) return;
  // Sample k sits at u = k / resolution: 3 points at resolution 10 give 2 segments, 20 steps and
  // 21 table entries.
  int samples = segs * resolution_;
  distance_.reserve(size_t(samples) + 1);
  distance_.push_back(0);
  Vector3 prev = points_[0];
  for (int i = 1; i <= samples; ++i) {
    Vector3 p = PointAt(float(i) / float(resolution_));
    length_ += Vector3::Distance(prev, p);
    distance_.push_back(length_);
    prev = p;
  }
}

Vector3 TweenPath::PointAt(float u) const {
  if (points_.empty()) return Vector3::zero();
  int segs = segments();
  if (segs == 0) return points_[0];
  if (u <= 0) return points_.front();
  if (u >= float(segs)) return points_.back();
  int i = std::min(int(u), segs - 1);
  float t = u - float(i);
  const Vector3& p1 = points_[size_t(i)];
  const Vector3& p2 = points_[size_t(i) + 1];
  if (type_ == PathType::Linear) return p1 + (p2 - p1) * t;
  // The first and last segments lack an outer neighbour, so their own end point stands in for it.
  const Vector3& p0 = i > 0 ? points_[size_t(i) - 1] : p1;
  const Vector3& p3 = i + 2 <= segs ? points_[size_t(i) + 2] : p2;
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

Vector3 TweenPath::Evaluate(float fraction) const {
  if (points_.empty()) return Vector3::zero();
  if (fraction <= 0 || length_ <= 0) return points_.front();
  if (fraction >= 1) return points_.back();
  float d = fraction * length_;
  // First sample whose cumulative distance passes d; the wanted point lies in the interval before it.
  auto it = std::upper_bound(distance_.begin(), distance_.end(), d);
  // The first entry is 0 and d is not negative, so hi is at least 1 and lo cannot wrap. The min
  // covers d rounding up to the full length.
  size_t hi = std::min(size_t(it - distance_.begin()), distance_.size() - 1);
  size_t lo = hi - 1;
  float span = distance_[hi] - distance_[lo];
  float local = span > 0 ? (d - distance_[lo]) / span : 0.0f;
  // At resolution 10, lo = 12 and local = 0.5 give u = 1.25.
  return PointAt((float(lo) + local) / float(resolution_));
}

void TweenPath::Translate(Vector3 offset) {
  // The table holds only distances, so it stays valid.
  for (Vector3& p : points_) p += offset;
}

}  // namespace eng
