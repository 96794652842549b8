// 2D physics on Box2D in the plane z = 0: rigid bodies, colliders, contact callbacks and queries.
//
// Units: 1 world unit = 1 metre; angles are degrees at this surface. Main thread only.
// A body or collider is in the world while its component is enabled on an active object. The world
// (PhysicsWorld2D, physics_world2d.h) is created on first use and steps in every fixed step.
//
// Transforms and bodies stay in sync both ways: before each step (and before each query while
// Physics2D::autoSyncTransforms is on) moved transforms are pushed to their bodies; after each step
// dynamic and kinematic bodies write their pose back to their transforms (z is left as it is).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/reflect.h"

class b2Body;
class b2Fixture;
class b2Joint;

namespace eng {

class Collider2D;
class Rigidbody2D;
class PhysicsWorld2D;
class GameObject;
class Transform;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

/// Bit flags; FreezeRotation is the same as Rigidbody2D::freezeRotation.
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return RigidbodyConstraints2D(int(a) | int(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return RigidbodyConstraints2D(int(a) & int(b));
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a) { return RigidbodyConstraints2D(~int(a) & 7); }
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) { return (int(set) & int(flag)) != 0; }

/// Discrete: may tunnel through thin shapes at high speed. Continuous: swept against every body.
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

/// Surface of a collider: friction >= 0 (0 = ice), bounciness 0..1 (restitution).
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
  template <class B>
  static void Reflect(B& b) {
    b.Field("friction", &PhysicsMaterial2D::friction);
    b.Field("bounciness", &PhysicsMaterial2D::bounciness);
  }
};

/// One contact point of a collision, in world space. `normal` points from the receiving collider
/// (Collision2D::otherCollider) toward the collider it touches (Collision2D::collider).
struct ContactPoint2D {
  Vector2 point;
  Vector2 normal;
  float separation = 0;  // negative when the shapes overlap
};

/// A collision as seen by one side. Valid only during the callback.
struct Collision2D {
  Collider2D* collider = nullptr;       ///< the collider that was touched (the other side)
  Collider2D* otherCollider = nullptr;  ///< the receiving side's own collider
  Rigidbody2D* rigidbody = nullptr;     ///< body of `collider`, null for a static collider
  Rigidbody2D* otherRigidbody = nullptr;
  Vector2 relativeVelocity;  ///< velocity of `collider`'s body minus that of ours
  int contactCount = 0;
  ContactPoint2D contacts[2];
  GameObject* gameObject() const;  ///< object of `collider`
  Transform* transform() const;
};

/// Contact callbacks. A component implements this beside Component; the world calls it after each
/// step, on the main thread, for events of colliders on its own object and, when the collider is
/// part of a body on another object, on the body's object too. Calls reach every component of an
/// active object (also disabled components, so they can re-enable themselves). Objects may be
/// destroyed inside a callback; later calls to them are skipped. Pointers are valid only during the
/// call. Exit is not sent for a collider whose object has already been freed.
class ContactListener2D {
 public:
  virtual ~ContactListener2D() = default;
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  /// Every step while the trigger overlaps, from the step after Enter on.
  virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

/// A query result; converts to false when nothing was hit.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;      ///< surface normal at the hit; -direction when the ray starts inside
  float distance = 0;  ///< from the ray origin, in world units
  float fraction = 0;  ///< distance / the query's distance (0 for unbounded rays)
  Rigidbody2D* rigidbody() const;
  /// The body's transform when the collider is part of one, else the collider's.
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

/// Filter for queries that take one (layer mask plus trigger and start-inside choices).
struct QueryOptions2D {
  uint32_t layerMask = 0xFFFFFFFFu & ~(1u << 2);  // every layer but "Ignore Raycast"
  bool hitTriggers = true;
  /// Report a collider that contains the ray origin (as a hit at distance 0). Off: such a collider
  /// is skipped, so a ray cast from inside a shape finds the next one.
  bool hitStartInside = false;
};

// ---- Rigidbody2D --------------------------------------------------------------------------------

/// A body in the 2D world at its object's x, y and z-rotation. Colliders on its object and on
/// descendants (up to the next Rigidbody2D) form its shape. Setters work before the body exists
/// (the values are applied when it enters the world).
class Rigidbody2D : public Component {
  ENG_COMPONENT(Rigidbody2D)
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  /// Switchable at run time; touching pairs carry on (no exit and enter for the switch) and mass
  /// is re-applied. Leaving Dynamic keeps velocity for Kinematic and clears it for Static.
  void set_bodyType(RigidbodyType2D t);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  /// true: Kinematic; false: Dynamic.
  void set_isKinematic(bool k) { set_bodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  /// Kilograms (> 0); the centre of mass and inertia come from the attached colliders.
  float mass() const { return mass_; }
  void set_mass(float m);
  float gravityScale() const { return gravityScale_; }
  void set_gravityScale(float s);
  /// Linear damping, >= 0 (per second).
  float drag() const { return drag_; }
  void set_drag(float d);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float d);

  RigidbodyConstraints2D constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints2D c);
  bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation); }
  void set_freezeRotation(bool f);

  CollisionDetectionMode2D collisionDetectionMode() const { return ccd_; }
  void set_collisionDetectionMode(CollisionDetectionMode2D m);
  /// false: the body and its colliders leave the simulation and the queries until set again.
  bool simulated() const { return simulated_; }
  void set_simulated(bool s);

  /// Material for attached colliders that have none of their own (else the default 0.4 / 0).
  const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void set_sharedMaterial(std::optional<PhysicsMaterial2D> m);

  /// World units per second.
  Vector2 velocity() const;
  void set_velocity(Vector2 v);
  /// Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void set_angularVelocity(float degPerSec);

  /// Body position (x, y); the transform's until the body is in the world.
  Vector2 position() const;
  /// Teleports body and transform at once.
  void set_position(Vector2 p);
  /// Degrees about z, counter-clockwise.
  float rotation() const;
  void set_rotation(float degrees);

  /// Moves toward `target` during the next step. Dynamic: driven by velocity so contacts stop it
  /// (velocity is restored after that step). Kinematic: swept against blocking colliders, stopping
  /// (sliding) at the first one. Frozen axes stay. Ignored for static bodies.
  void MovePosition(Vector2 target);
  /// Turns to `degrees` during the next step (ignored when rotation is frozen or static).
  void MoveRotation(float degrees);

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  /// In the world now (enabled on an active object and a world exists).
  bool isInWorld() const { return body_ != nullptr; }

  /// Colliders currently forming this body's shape.
  int attachedColliderCount() const { return int(colliders_.size()); }
  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    using R = Rigidbody2D;
    b.template Property<RigidbodyType2D>(
        "bodyType", [](const R& r) { return r.type_; }, [](R& r, const RigidbodyType2D& v) { r.set_bodyType(v); });
    b.template Property<float>("mass", [](const R& r) { return r.mass_; }, [](R& r, const float& v) { r.set_mass(v); });
    b.template Property<float>(
        "gravityScale", [](const R& r) { return r.gravityScale_; }, [](R& r, const float& v) { r.set_gravityScale(v); });
    b.template Property<float>("drag", [](const R& r) { return r.drag_; }, [](R& r, const float& v) { r.set_drag(v); });
    b.template Property<float>(
        "angularDrag", [](const R& r) { return r.angularDrag_; }, [](R& r, const float& v) { r.set_angularDrag(v); });
    b.template Property<RigidbodyConstraints2D>(
        "constraints", [](const R& r) { return r.constraints_; },
        [](R& r, const RigidbodyConstraints2D& v) { r.set_constraints(v); });
    b.template Property<CollisionDetectionMode2D>(
        "collisionDetectionMode", [](const R& r) { return r.ccd_; },
        [](R& r, const CollisionDetectionMode2D& v) { r.set_collisionDetectionMode(v); });
    b.template Property<bool>(
        "simulated", [](const R& r) { return r.simulated_; }, [](R& r, const bool& v) { r.set_simulated(v); });
    b.template Property<std::optional<PhysicsMaterial2D>>(
        "sharedMaterial", [](const R& r) { return r.material_; },
        [](R& r, const std::optional<PhysicsMaterial2D>& v) { r.set_sharedMaterial(v); });
  }

 private:
  friend class PhysicsWorld2D;
  friend class Collider2D;
  void ApplyMass();
  void ApplySettings();

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  CollisionDetectionMode2D ccd_ = CollisionDetectionMode2D::Discrete;
  bool simulated_ = true;
  std::optional<PhysicsMaterial2D> material_;
  Vector2 velocity_;          // kept while out of the world
  float angularVelocity_ = 0;  // degrees per second, kept while out of the world

  // World state (owned by PhysicsWorld2D).
  PhysicsWorld2D* world_ = nullptr;
  b2Body* body_ = nullptr;
  b2Joint* lock_ = nullptr;  // holds frozen position axes (to the world's ground body)
  int index_ = -1;
  std::vector<Collider2D*> colliders_;
  float lastTf_[4] = {0, 0, 0, 0};    // transform pose last seen: x, y, x-axis (cos, sin) unnormalised
  float lastBody_[3] = {0, 0, 0};     // body pose last written: x, y, angle (radians)
  float frameCos_ = 1, frameSin_ = 0;  // body frame used for collider shapes this sync
  bool hasMove_ = false, hasMoveRotation_ = false;
  bool massDirty_ = false;
  bool velocityMoved_ = false, angularMoved_ = false;  // velocity borrowed for this step's move
  Vector2 moveTarget_;
  float moveRotation_ = 0;  // radians
  Vector2 savedVelocity_;
  float savedAngularVelocity_ = 0;  // radians per second
  Vector2 frozenAt_;                // position held on frozen axes during a step
};

// ---- colliders ----------------------------------------------------------------------------------

/// 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty); colliders use it to place their
/// shapes in their body's frame, with the object's scale and any child offset and turn.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// Largest axis scale (for circle radii).
  float MaxScale() const;
  bool NearlyEquals(const Affine2D& o) const;
};

/// A convex piece of a collider's shape in its body's frame: a polygon (3..8 points) or a circle.
struct ShapePiece2D {
  bool circle = false;
  int count = 0;
  Vector2 points[8];
  Vector2 center;  // circle
  float radius = 0;
};

/// Base of the colliders. The layer is the object's layer. A collider joins the nearest enabled
/// Rigidbody2D on its object or an ancestor; with none it is static where its object stands.
class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool t);
  Vector2 offset() const { return offset_; }
  void set_offset(Vector2 o);
  /// This collider's own material; empty: the body's, else the default (0.4 / 0).
  const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void set_sharedMaterial(std::optional<PhysicsMaterial2D> m);
  float friction() const;
  float bounciness() const;

  /// Body this collider is part of; null when static (no body) or out of the world.
  Rigidbody2D* attachedRigidbody() const { return attached_; }
  /// The point (world x, y) lies inside or on the edge of the shape. Works out of the world too.
  bool OverlapPoint(Vector2 point) const;
  /// World-space box around the shape (z from the object, zero depth). Empty when degenerate.
  Bounds bounds() const;
  /// Number of convex pieces in the world (0 when out of the world or degenerate).
  int shapeCount() const { return int(fixtures_.size()); }
  bool isInWorld() const { return index_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    using C = Collider2D;
    b.template Property<bool>(
        "isTrigger", [](const C& c) { return c.isTrigger_; }, [](C& c, const bool& v) { c.set_isTrigger(v); });
    b.template Property<Vector2>(
        "offset", [](const C& c) { return c.offset_; }, [](C& c, const Vector2& v) { c.set_offset(v); });
    b.template Property<std::optional<PhysicsMaterial2D>>(
        "sharedMaterial", [](const C& c) { return c.material_; },
        [](C& c, const std::optional<PhysicsMaterial2D>& v) { c.set_sharedMaterial(v); });
  }

 protected:
  /// Appends the convex pieces of the shape mapped by `m` (object-local plane -> body frame).
  /// Degenerate input appends nothing.
  virtual void BuildPieces(const Affine2D& m, std::vector<ShapePiece2D>& out) const = 0;
  /// Call after a change of the shape's own fields.
  void ShapeChanged();

 private:
  friend class PhysicsWorld2D;
  friend class Rigidbody2D;
  /// Map from the object's local plane to world x, y.
  Affine2D WorldMap() const;

  bool isTrigger_ = false;
  Vector2 offset_;
  std::optional<PhysicsMaterial2D> material_;

  // World state (owned by PhysicsWorld2D).
  PhysicsWorld2D* world_ = nullptr;
  int index_ = -1;
  Rigidbody2D* attached_ = nullptr;
  b2Body* ownBody_ = nullptr;  // static body of a collider without a Rigidbody2D
  std::vector<b2Fixture*> fixtures_;
  Affine2D lastMap_;           // shape-to-body map the fixtures were built with
  float lastTf_[4] = {0, 0, 0, 0};  // own static body: transform pose last seen
  float frameCos_ = 1, frameSin_ = 0;  // own static body: its turn
  int lastLayer_ = 0;
  bool needsBuild_ = false;  // queued in the world's dirty list
  bool warnedDegenerate_ = false;
};

/// Axis-aligned box in the object's frame: `size` (>= 0) centred at `offset`.
class BoxCollider2D : public Collider2D {
  ENG_COMPONENT(BoxCollider2D)
 public:
  Vector2 size() const { return size_; }
  void set_size(Vector2 s);

  template <class B>
  static void Reflect(B& b) {
    Collider2D::Reflect(b);
    b.template Property<Vector2>(
        "size", [](const BoxCollider2D& c) { return c.size_; },
        [](BoxCollider2D& c, const Vector2& v) { c.set_size(v); });
  }

 protected:
  void BuildPieces(const Affine2D& m, std::vector<ShapePiece2D>& out) const override;

 private:
  Vector2 size_{1, 1};
};

/// Circle of `radius` centred at `offset`; under non-uniform scale the larger axis scale applies.
class CircleCollider2D : public Collider2D {
  ENG_COMPONENT(CircleCollider2D)
 public:
  float radius() const { return radius_; }
  void set_radius(float r);

  template <class B>
  static void Reflect(B& b) {
    Collider2D::Reflect(b);
    b.template Property<float>(
        "radius", [](const CircleCollider2D& c) { return c.radius_; },
        [](CircleCollider2D& c, const float& v) { c.set_radius(v); });
  }

 protected:
  void BuildPieces(const Affine2D& m, std::vector<ShapePiece2D>& out) const override;

 private:
  float radius_ = 0.5f;
};

/// Simple polygon (either winding, convex or not) through `points` (object frame, plus `offset`).
/// Concave outlines and outlines of more than 8 points are split into triangles.
class PolygonCollider2D : public Collider2D {
  ENG_COMPONENT(PolygonCollider2D)
 public:
  PolygonCollider2D();
  const std::vector<Vector2>& points() const { return points_; }
  void set_points(std::vector<Vector2> pts);

  template <class B>
  static void Reflect(B& b) {
    Collider2D::Reflect(b);
    b.template Property<std::vector<Vector2>>(
        "points", [](const PolygonCollider2D& c) { return c.points_; },
        [](PolygonCollider2D& c, const std::vector<Vector2>& v) { c.set_points(v); });
  }

 protected:
  void BuildPieces(const Affine2D& m, std::vector<ShapePiece2D>& out) const override;

 private:
  void Decompose();
  std::vector<Vector2> points_;
  std::vector<std::vector<Vector2>> convex_;  // convex pieces of points_ (before offset)
};

// ---- Physics2D: settings and queries ------------------------------------------------------------

/// Static access to the world of the current engine (created on first use). Queries skip colliders
/// whose object is being destroyed; results are valid until the next change to the world.
class Physics2D {
 public:
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr uint32_t DefaultRaycastLayers = 0xFFFFFFFFu & ~(1u << 2);

  /// World units per second squared; default (0, -9.81).
  static Vector2 gravity();
  static void set_gravity(Vector2 g);
  /// Queries without options report triggers (default true).
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool v);
  /// Queries without options report a collider that contains the ray origin (default false, so a
  /// ray cast from a cell's centre finds what lies beyond the cell).
  static bool queriesStartInColliders();
  static void set_queriesStartInColliders(bool v);
  /// Sync moved transforms before every query too (default true). Steps always sync first.
  static bool autoSyncTransforms();
  static void set_autoSyncTransforms(bool v);
  /// Pushes moved transforms to their bodies now.
  static void SyncTransforms();

  /// Collision matrix: whether colliders on the two layers (0..31) collide and report contacts.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  /// Layers that collide with `layer`.
  static uint32_t GetLayerCollisionMask(int layer);

  /// First collider along the ray (direction need not be unit; zero direction hits nothing).
  /// distance: Infinity for unbounded.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                              uint32_t layerMask = DefaultRaycastLayers);
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, const QueryOptions2D& options);
  /// Every collider along the ray, nearest first (one hit per collider). Returns the count.
  static int RaycastAll(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results,
                        float distance = Mathf::Infinity, uint32_t layerMask = DefaultRaycastLayers);
  static int RaycastAll(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results, float distance,
                        const QueryOptions2D& options);
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers);
  /// First collider met by a 3D ray (for example a camera ray): each collider is taken at its
  /// object's z. `distance` is along the ray; the hit's distance too.
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Mathf::Infinity,
                                         uint32_t layerMask = DefaultRaycastLayers);

  /// Colliders that overlap (or touch) the box of `size` centred at `point`, turned by `angle`
  /// degrees. The single-result forms return the earliest-created such collider.
  static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle, uint32_t layerMask = DefaultRaycastLayers);
  static int OverlapBoxAll(Vector2 point, Vector2 size, float angle, std::vector<Collider2D*>& results,
                           uint32_t layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                uint32_t layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = DefaultRaycastLayers);
  static int OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results, uint32_t layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapCircle(Vector2 point, float radius, uint32_t layerMask = DefaultRaycastLayers);
  static int OverlapCircleAll(Vector2 point, float radius, std::vector<Collider2D*>& results,
                              uint32_t layerMask = DefaultRaycastLayers);
  /// Same queries with explicit trigger choice (hitStartInside does not apply to overlaps).
  static int OverlapBoxAll(Vector2 point, Vector2 size, float angle, std::vector<Collider2D*>& results,
                           const QueryOptions2D& options);
};

}  // namespace eng

ENG_ENUM_NAMES(eng::RigidbodyType2D, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2})
ENG_ENUM_NAMES(eng::RigidbodyConstraints2D, {"None", 0}, {"FreezePositionX", 1}, {"FreezePositionY", 2},
               {"FreezePosition", 3}, {"FreezeRotation", 4}, {"FreezeAll", 7})
ENG_ENUM_NAMES(eng::CollisionDetectionMode2D, {"Discrete", 0}, {"Continuous", 1})

namespace eng {
/// An optional material: null when absent, else {"friction":..,"bounciness":..}.
template <>
struct FieldTraits<std::optional<PhysicsMaterial2D>, void> {
  static void Copy(const std::optional<PhysicsMaterial2D>& s, std::optional<PhysicsMaterial2D>& d,
                   const CloneContext&) {
    d = s;
  }
  static void Read(const Json& j, std::optional<PhysicsMaterial2D>& d, LoadContext& ctx) {
    if (j.is_null()) {
      d.reset();
      return;
    }
    if (!j.is_object()) {
      ctx.Warn("expected a physics material object or null");
      return;
    }
    PhysicsMaterial2D m = d.value_or(PhysicsMaterial2D{});
    ReadFields(TypeOf<PhysicsMaterial2D>(), j, &m, ctx);
    d = m;
  }
  static void Write(const std::optional<PhysicsMaterial2D>& s, Json& j, const SaveContext& ctx) {
    if (!s) {
      j = nullptr;
      return;
    }
    j = Json::object();
    WriteFields(TypeOf<PhysicsMaterial2D>(), &*s, j, ctx);
  }
};
}  // namespace eng
