// Tweens of a Transform: move, scale, rotate and paths. Each holds a weak handle to the transform,
// so a destroyed transform kills its tweens instead of being written to.
#include <string>

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"

namespace eng {

namespace {

// Base of the accessors. The derived Get and Set use the handle without a check, so Alive must be
// true before they are called.
struct TransformAccess {
  Ref<Transform> t;
  bool Alive() const { return t.get() != nullptr; }
};

struct PositionAccess : TransformAccess {
  bool world = true;
  Vector3 Get() const { return world ? t->position() : t->localPosition(); }
  void Set(const Vector3& v) const {
    if (world) t->set_position(v);
    else t->set_localPosition(v);
  }
  // Nothing to adjust for positions; of the accessors here, only EulerAccess changes its end value
  // at this step.
  void Prepare(Vector3&, Vector3&, bool) const {}
};

struct PositionAxisAccess : TransformAccess {
  bool world = true;
  int axis = 0;
  float Get() const { return (world ? t->position() : t->localPosition())[axis]; }
  // Reads the whole position again on each write and replaces one component, so tweens on
  // different axes of the same transform can run together without undoing each other.
  void Set(float v) const {
    Vector3 p = world ? t->position() : t->localPosition();
    p[axis] = v;
    if (world) t->set_position(p);
    else t->set_localPosition(p);
  }
  void Prepare(float&, float&, bool) const {}
};

struct ScaleAccess : TransformAccess {
  Vector3 Get() const { return t->localScale(); }
  void Set(const Vector3& v) const { t->set_localScale(v); }
  void Prepare(Vector3&, Vector3&, bool) const {}
};

struct ScaleAxisAccess : TransformAccess {
  int axis = 0;
  float Get() const { return t->localScale()[axis]; }
  // As with positions, the other two components are read fresh and written back as they are.
  void Set(float v) const {
    Vector3 s = t->localScale();
    s[axis] = v;
    t->set_localScale(s);
  }
  void Prepare(float&, float&, bool) const {}
};

struct RotationAccess : TransformAccess {
  bool world = true;
  Quaternion Get() const { return world ? t->rotation() : t->localRotation(); }
  void Set(const Quaternion& q) const {
    if (world) t->set_rotation(q);
    else t->set_localRotation(q);
  }
  void Prepare(Quaternion&, Quaternion&, bool) const {}
};

// Works on three angles instead of a quaternion, so the end can lie more than half a turn from the
// start.
struct EulerAccess : TransformAccess {
  bool world = true;
  RotateMode mode = RotateMode::Fast;
  Vector3 Get() const { return world ? t->eulerAngles() : t->localEulerAngles(); }
  void Set(const Vector3& e) const {
    if (world) t->set_eulerAngles(e);
    else t->set_localEulerAngles(e);
  }
  // In Fast mode, moves each end angle to the equivalent one nearest the start: from 350 to 10 the
  // end becomes 370, a turn of 20 degrees instead of 340 backwards. Relative tweens and the other
  // modes keep the end as given, so going from 0 to 720 stays two full turns.
  void Prepare(Vector3& start, Vector3& end, bool relative) const {
    if (mode != RotateMode::Fast || relative) return;
    for (int i = 0; i < 3; ++i) end[i] = start[i] + Mathf::DeltaAngle(start[i], end[i]);
  }
};

bool CheckTransform(const char* what, Transform* t) {
  if (t) return true;
  Log::Warning(std::string("tween: ") + what + " without a transform; ignored");
  return false;
}

// Shared tail of the value tweens. It fills in the accessor's handle, so callers set only the
// options such as world or axis. A null transform gives a warning and an empty Tween.
template <class T, class A>
Tween Make(const char* what, Transform* t, A access, const T& end, float duration) {
  if (!CheckTransform(what, t)) return Tween();
  access.t = t;
  return detail::MakeValueTween<T>(std::move(access), end, duration, t);
}

// The axis is the vector index: 0 for x, 1 for y, 2 for z.
Tween MoveAxis(const char* what, Transform* t, bool world, int axis, float end, float duration) {
  PositionAxisAccess a;
  a.world = world;
  a.axis = axis;
  return Make<float>(what, t, a, end, duration);
}

Tween ScaleAxis(const char* what, Transform* t, int axis, float end, float duration) {
  ScaleAxisAccess a;
  a.axis = axis;
  return Make<float>(what, t, a, end, duration);
}

// Follows a TweenPath. Startup turns the way points into the path, RenderSpan and RewindToStart
// place the transform on it through Place, and Release drops the handle and the points.
class PathTween final : public detail::TweenCore {
 public:
  Ref<Transform> t;
  bool world = true;
  // Held only until Startup, which moves them into the path.
  std::vector<Vector3> waypoints;
  PathType type = PathType::CatmullRom;
  int resolution = 10;
  TweenPath path;

  bool Startup() override {
    Transform* tr = t.get();
    if (!tr) return false;
    // Read at startup, not at creation, so the path begins where the transform is by then.
    Vector3 cur = world ? tr->position() : tr->localPosition();
    std::vector<Vector3> pts = std::move(waypoints);
    waypoints.clear();
    // Each way point is an offset from the starting position, not from the previous point: from x
    // = 1, offsets 1 and 2 become x = 2 and x = 3.
    if (relative)
      for (Vector3& p : pts) p += cur;
    // The path has to begin at the current position. A first way point already within 1e-4 of it
    // is used as the start, which avoids a near-zero first segment. With no way points this leaves
    // a single point, and the transform stays there.
    if (pts.empty() || Vector3::Distance(pts.front(), cur) > 1e-4f) pts.insert(pts.begin(), cur);
    path.Build(std::move(pts), type, resolution);
    return true;
  }

  // The position depends only on the cycle and the progress reached, so the progress the span
  // started from is not needed.
  bool RenderSpan(int cycle, float, float toP, bool) override {
    Transform* tr = t.get();
    if (!tr) return false;
    Place(tr, cycle, Eased(cycle, toP));
    return true;
  }

  void RewindToStart() override {
    // Before Startup the path is empty and evaluates to the zero vector, so without the started
    // check a rewind would move the transform to the origin.
    if (Transform* tr = t.get(); tr && started) Place(tr, 0, Eased(0, 0));
  }

  bool TargetAlive() const override { return t.get() != nullptr; }

  void Release() override {
    TweenCore::Release();
    t.reset();
    waypoints.clear();
    path = TweenPath();
  }

 private:
  void Place(Transform* tr, int cycle, float fraction) const {
    Vector3 p = path.Evaluate(fraction);
    // Each finished cycle shifts the path by its start-to-end offset: a path from x = 0 to x = 3
    // is drawn 6 further along in cycle 2. A closed path has no offset and repeats in place.
    if (loopType == LoopType::Incremental && cycle > 0 && !path.points().empty())
      p += (path.points().back() - path.points().front()) * float(cycle);
    if (world) tr->set_position(p);
    else tr->set_localPosition(p);
  }
};

// Builds the tween by hand because a path has no single end value to give to Make. An empty list
// only warns: the tween is still created and keeps its duration.
Tween MakePath(const char* what, Transform* t, std::vector<Vector3> waypoints, float duration, PathType type,
               int resolution, bool world) {
  if (!CheckTransform(what, t)) return Tween();
  if (waypoints.empty()) Log::Warning(std::string("tween: ") + what + " without way points stays in place");
  auto core = std::make_shared<PathTween>();
  core->t = t;
  core->world = world;
  core->waypoints = std::move(waypoints);
  core->type = type;
  core->resolution = resolution;
  core->duration = duration;
  core->target = t;
  // A refused registration gives the caller an empty Tween, as a null transform does.
  if (!detail::RegisterTween(core)) return Tween();
  return Tween(core);
}

}  // namespace

Tween DoMove(Transform* t, Vector3 end, float duration) {
  PositionAccess a;
  a.world = true;
  return Make<Vector3>("DoMove", t, a, end, duration);
}
Tween DoLocalMove(Transform* t, Vector3 end, float duration) {
  PositionAccess a;
  a.world = false;
  return Make<Vector3>("DoLocalMove", t, a, end, duration);
}
Tween DoMoveX(Transform* t, float end, float duration) { return MoveAxis("DoMoveX", t, true, 0, end, duration); }
Tween DoMoveY(Transform* t, float end, float duration) { return MoveAxis("DoMoveY", t, true, 1, end, duration); }
Tween DoMoveZ(Transform* t, float end, float duration) { return MoveAxis("DoMoveZ", t, true, 2, end, duration); }
Tween DoLocalMoveX(Transform* t, float end, float duration) {
  return MoveAxis("DoLocalMoveX", t, false, 0, end, duration);
}
Tween DoLocalMoveY(Transform* t, float end, float duration) {
  return MoveAxis("DoLocalMoveY", t, false, 1, end, duration);
}
Tween DoLocalMoveZ(Transform* t, float end, float duration) {
  return MoveAxis("DoLocalMoveZ", t, false, 2, end, duration);
}

// Scale is tweened in local space only, so there is no world option as there is for moves and
// rotations.
Tween DoScale(Transform* t, Vector3 end, float duration) {
  return Make<Vector3>("DoScale", t, ScaleAccess{}, end, duration);
}
Tween DoScale(Transform* t, float end, float duration) {
  // One number scales all axes: 2 becomes (2, 2, 2).
  return Make<Vector3>("DoScale", t, ScaleAccess{}, Vector3(end, end, end), duration);
}
Tween DoScaleX(Transform* t, float end, float duration) { return ScaleAxis("DoScaleX", t, 0, end, duration); }
Tween DoScaleY(Transform* t, float end, float duration) { return ScaleAxis("DoScaleY", t, 1, end, duration); }
Tween DoScaleZ(Transform* t, float end, float duration) { return ScaleAxis("DoScaleZ", t, 2, end, duration); }

Tween DoRotateQuaternion(Transform* t, Quaternion end, float duration) {
  RotationAccess a;
  a.world = true;
  // Normalized here so that the tween ends on a unit quaternion even if the caller's was not.
  return Make<Quaternion>("DoRotateQuaternion", t, a, end.normalized(), duration);
}
Tween DoLocalRotateQuaternion(Transform* t, Quaternion end, float duration) {
  RotationAccess a;
  a.world = false;
  return Make<Quaternion>("DoLocalRotateQuaternion", t, a, end.normalized(), duration);
}

Tween DoRotate(Transform* t, Vector3 end, float duration, RotateMode mode) {
  EulerAccess a;
  a.world = true;
  a.mode = mode;
  // The end angles are passed on unchanged; EulerAccess::Prepare adjusts them, since it needs the
  // start angles.
  return Make<Vector3>("DoRotate", t, a, end, duration);
}
Tween DoLocalRotate(Transform* t, Vector3 end, float duration, RotateMode mode) {
  EulerAccess a;
  a.world = false;
  a.mode = mode;
  return Make<Vector3>("DoLocalRotate", t, a, end, duration);
}

Tween DoPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
  return MakePath("DoPath", t, std::move(waypoints), duration, type, resolution, true);
}
Tween DoLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
  return MakePath("DoLocalPath", t, std::move(waypoints), duration, type, resolution, false);
}

}  // namespace eng
