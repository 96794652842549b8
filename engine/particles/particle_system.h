// ParticleSystem: a CPU emitter (break particles, debris, the victory ribbon) and its renderer.
//
// Settings are grouped in modules as reflected structs, so a prefab writes
//   {"type": "ParticleSystem", "randomSeed": 7, "useAutoRandomSeed": false,
//    "main": {"duration": 1, "loop": false, "startLifetime": [0.5, 0.8], "startSpeed": 4, "startSize": 0.2,
//             "startColor": ["#FFD040", "#FF8000"], "gravityModifier": 1, "maxParticles": 64},
//    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 20}]},
//    "shape": {"shapeType": "Circle", "radius": 0.5},
//    "colorOverLifetime": {"enabled": true, "color": {"gradient": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}}}
//   {"type": "ParticleSystemRenderer", "sortingOrder": 5, "sharedMaterials": ["Assets/.../Additive.mat"]}
//
// Simulation runs once per frame after LateUpdate's components (before the UI's layout), with the
// scaled delta (or real seconds with main.useUnscaledTime) times main.simulationSpeed. Each frame
// first ages and moves the living particles, then emits: a particle shows where it was born in the
// frame it is born, and one of lifetime L born at frame f is gone in the first update at which it
// has aged L. With main.simulationSpace Local the particles live in the object's space and follow it;
// with World they stay where they were emitted. Sizes, speeds and shapes follow the object's world
// scale (its x). Angles are degrees; a positive rotation turns counter-clockwise on screen.
//
// Buffers are sized by main.maxParticles when playing starts; a frame allocates nothing.
// With useAutoRandomSeed off every Play from the start repeats the same particles (randomSeed).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/particles/particle_curves.h"
#include "engine/render/renderer.h"
#include "engine/runtime/system.h"
#include "engine/scene/component.h"

namespace eng {

class Mesh;
class ParticleSystemRenderer;

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

struct MainModule {
  float duration = 5;
  bool loop = true;
  /// A looping system starts as if it had already played one whole duration.
  bool prewarm = false;
  MinMaxCurve startDelay{0.0f};
  MinMaxCurve startLifetime{5.0f};
  MinMaxCurve startSpeed{5.0f};
  MinMaxCurve startSize{1.0f};
  /// Degrees.
  MinMaxCurve startRotation{0.0f};
  MinMaxGradient startColor;
  /// Times the world's gravity (0, -9.81, 0).
  float gravityModifier = 0;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  bool playOnAwake = true;

  template <class B>
  static void Reflect(B& b) {
    b.Field("duration", &MainModule::duration);
    b.Field("loop", &MainModule::loop);
    b.Field("prewarm", &MainModule::prewarm);
    b.Field("startDelay", &MainModule::startDelay);
    b.Field("startLifetime", &MainModule::startLifetime);
    b.Field("startSpeed", &MainModule::startSpeed);
    b.Field("startSize", &MainModule::startSize);
    b.Field("startRotation", &MainModule::startRotation);
    b.Field("startColor", &MainModule::startColor);
    b.Field("gravityModifier", &MainModule::gravityModifier);
    b.Field("simulationSpace", &MainModule::simulationSpace);
    b.Field("simulationSpeed", &MainModule::simulationSpeed);
    b.Field("useUnscaledTime", &MainModule::useUnscaledTime);
    b.Field("maxParticles", &MainModule::maxParticles);
    b.Field("playOnAwake", &MainModule::playOnAwake);
  }
};

struct ParticleBurst {
  /// Seconds into each duration.
  float time = 0;
  MinMaxCurve count{30.0f};
  /// Times it repeats per duration (0 = until the duration ends).
  int cycleCount = 1;
  float repeatInterval = 0.01f;
  float probability = 1;

  template <class B>
  static void Reflect(B& b) {
    b.Field("time", &ParticleBurst::time);
    b.Field("count", &ParticleBurst::count);
    b.Field("cycleCount", &ParticleBurst::cycleCount);
    b.Field("repeatInterval", &ParticleBurst::repeatInterval);
    b.Field("probability", &ParticleBurst::probability);
  }
};

struct EmissionModule {
  bool enabled = true;
  /// Particles per second, over the normalised time of the duration.
  MinMaxCurve rateOverTime{10.0f};
  std::vector<ParticleBurst> bursts;

  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &EmissionModule::enabled);
    b.Field("rateOverTime", &EmissionModule::rateOverTime);
    b.Field("bursts", &EmissionModule::bursts);
  }
};

/// Point: at the origin, in a random direction. Sphere: in (or on, with radiusThickness 0) a
/// sphere, outwards. Circle: in the XY plane within `arc` degrees from +x, outwards. Cone: from a
/// disc of `radius` in the XY plane toward +z, spreading by `angle`. Box: inside `scale`, toward
/// +z. Edge: along x over [-radius, radius], toward +y. Mesh: at a random vertex of `mesh`, along
/// its normal (or away from the mesh's centre without normals).
enum class ParticleSystemShapeType { Point = 0, Sphere = 1, Circle = 2, Cone = 3, Box = 4, Edge = 5, Mesh = 6 };

struct ShapeModule {
  bool enabled = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 1;
  /// 1 fills the shape, 0 emits from its rim.
  float radiusThickness = 1;
  float angle = 25;
  float arc = 360;
  std::shared_ptr<Mesh> mesh;
  Vector3 position;
  Vector3 rotation;  // degrees
  Vector3 scale = Vector3::one();
  /// 0 keeps the shape's direction, 1 makes it fully random.
  float randomDirectionAmount = 0;

  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &ShapeModule::enabled);
    b.Field("shapeType", &ShapeModule::shapeType);
    b.Field("radius", &ShapeModule::radius);
    b.Field("radiusThickness", &ShapeModule::radiusThickness);
    b.Field("angle", &ShapeModule::angle);
    b.Field("arc", &ShapeModule::arc);
    b.Field("mesh", &ShapeModule::mesh);
    b.Field("position", &ShapeModule::position);
    b.Field("rotation", &ShapeModule::rotation);
    b.Field("scale", &ShapeModule::scale);
    b.Field("randomDirectionAmount", &ShapeModule::randomDirectionAmount);
  }
};

struct ColorOverLifetimeModule {
  bool enabled = false;
  MinMaxGradient color;  // over the particle's normalised age, times its start colour
  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &ColorOverLifetimeModule::enabled);
    b.Field("color", &ColorOverLifetimeModule::color);
  }
};

struct SizeOverLifetimeModule {
  bool enabled = false;
  MinMaxCurve size{1.0f};  // multiplies the start size
  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &SizeOverLifetimeModule::enabled);
    b.Field("size", &SizeOverLifetimeModule::size);
  }
};

struct VelocityOverLifetimeModule {
  bool enabled = false;
  MinMaxCurve x{0.0f}, y{0.0f}, z{0.0f};  // added to each particle's own velocity
  ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &VelocityOverLifetimeModule::enabled);
    b.Field("x", &VelocityOverLifetimeModule::x);
    b.Field("y", &VelocityOverLifetimeModule::y);
    b.Field("z", &VelocityOverLifetimeModule::z);
    b.Field("space", &VelocityOverLifetimeModule::space);
  }
};

struct RotationOverLifetimeModule {
  bool enabled = false;
  MinMaxCurve angularVelocity{45.0f};  // degrees per second
  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &RotationOverLifetimeModule::enabled);
    b.Field("angularVelocity", &RotationOverLifetimeModule::angularVelocity);
  }
};

enum class ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 };

/// Tiles of the texture, numbered left to right, top to bottom. frameOverTime runs 0..1 over the
/// tiles used (all, or one row) during each of cycleCount cycles of the particle's life.
struct TextureSheetAnimationModule {
  bool enabled = false;
  int numTilesX = 1, numTilesY = 1;
  ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
  int rowIndex = 0;
  MinMaxCurve frameOverTime{1.0f, AnimationCurve::Linear(0, 0, 1, 1)};
  /// Whole tiles added at birth.
  MinMaxCurve startFrame{0.0f};
  int cycleCount = 1;

  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &TextureSheetAnimationModule::enabled);
    b.Field("numTilesX", &TextureSheetAnimationModule::numTilesX);
    b.Field("numTilesY", &TextureSheetAnimationModule::numTilesY);
    b.Field("animation", &TextureSheetAnimationModule::animation);
    b.Field("rowIndex", &TextureSheetAnimationModule::rowIndex);
    b.Field("frameOverTime", &TextureSheetAnimationModule::frameOverTime);
    b.Field("startFrame", &TextureSheetAnimationModule::startFrame);
    b.Field("cycleCount", &TextureSheetAnimationModule::cycleCount);
  }
};

/// One living particle, in simulation space (the object's for Local, the world's for World).
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float startLifetime = 1;
  float remainingLifetime = 1;
  float startSize = 1;
  float rotation = 0;  // degrees
  Color startColor = Color::white();
  uint32_t randomSeed = 0;
  float startFrame = 0;

  float age() const { return startLifetime - remainingLifetime; }
  float normalizedAge() const { return startLifetime > 0 ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

/// What draws a system other than its ParticleSystemRenderer (the UI variant). It is told after
/// every simulated frame.
class ParticleRenderHook {
 public:
  virtual ~ParticleRenderHook() = default;
  virtual void OnParticlesUpdated() = 0;
};

class ParticleSystem : public Component {
  ENG_COMPONENT(ParticleSystem)
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  VelocityOverLifetimeModule velocityOverLifetime;
  RotationOverLifetimeModule rotationOverLifetime;
  TextureSheetAnimationModule textureSheetAnimation;
  bool useAutoRandomSeed = true;
  uint32_t randomSeed = 0;

  // Control. withChildren also applies the call to every particle system below this object.
  /// Starts (from the start, after a stop) or resumes (after a pause). Does nothing while playing.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  /// Removes every particle.
  void Clear(bool withChildren = true);
  /// Emits `count` particles now (within main.maxParticles), whether playing or not.
  void Emit(int count);
  /// Advances by t seconds at once (restart: from the start, as after Stop and Clear).
  void Simulate(float t, bool withChildren = true, bool restart = true);

  /// Playing: started and not stopped or paused, until a non-looping system has emitted its whole
  /// duration and its last particle died.
  bool isPlaying() const { return state_ == State::Playing; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  /// Particles alive (or, withChildren, this system or one below it still playing or with particles).
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return int(particles_.size()); }
  /// Seconds into the current duration.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  /// World bounds of the living particles (centred on the object when none).
  Bounds particleBounds() const;

  /// The particle's current size, colour, angular velocity and sheet frame (what renderers draw).
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  /// Texture coordinates of the particle's sheet tile (top-left origin): x0, y0, x1, y1.
  Vector4 UVOf(const Particle& p) const;

  /// At most one hook; null to remove.
  void SetRenderHook(ParticleRenderHook* hook) { hook_ = hook; }
  ParticleRenderHook* renderHook() const { return hook_; }

  /// Advances one frame (the particle manager calls it).
  void Step(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("main", &ParticleSystem::main);
    b.Field("emission", &ParticleSystem::emission);
    b.Field("shape", &ParticleSystem::shape);
    b.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    b.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    b.Field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime);
    b.Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime);
    b.Field("textureSheetAnimation", &ParticleSystem::textureSheetAnimation);
    b.Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
    b.Field("randomSeed", &ParticleSystem::randomSeed);
  }

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void ForTree(bool withChildren, F&& f);
  void Restart();
  void Advance(float dt);
  void EmitAt(float systemT);
  void Age(float dt);
  void Register();
  void Unregister();
  float Rand();
  static float Rand01(uint32_t seed, uint32_t salt);
  void SampleShape(Vector3& pos, Vector3& dir);

  std::vector<Particle> particles_;
  struct BurstState {
    int cycles = 0;
    float next = 0;
  };
  std::vector<BurstState> bursts_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  float time_ = 0;
  float delayLeft_ = 0;
  double rateCarry_ = 0;
  uint64_t rng_ = 0;
  ParticleRenderHook* hook_ = nullptr;
  bool registered_ = false;
  Bounds bounds_;
};

/// Draws the particle system on its object as camera-facing quads (or quads stretched along their
/// velocity), all in one sorted item: one draw call per system when its material and texture allow.
/// With a material without a main texture the quads are flat colour; with no material at all they
/// use a soft round default sprite.
enum class ParticleSystemRenderMode { Billboard = 0, Stretch = 1 };
enum class ParticleSystemSortMode { None = 0, OldestInFront = 1, YoungestInFront = 2 };

class ParticleSystemRenderer : public Renderer {
  ENG_COMPONENT(ParticleSystemRenderer)
 public:
  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  /// Stretch: length = size * lengthScale + speed * velocityScale.
  float lengthScale = 2;
  float velocityScale = 0;
  ParticleSystemSortMode sortMode = ParticleSystemSortMode::None;

  Bounds bounds() const override;
  void Collect(RenderContext& ctx) override;

  /// The soft round sprite used without a material.
  static Texture* DefaultTexture();

  template <class B>
  static void Reflect(B& b) {
    Renderer::Reflect(b);
    b.Field("renderMode", &ParticleSystemRenderer::renderMode);
    b.Field("lengthScale", &ParticleSystemRenderer::lengthScale);
    b.Field("velocityScale", &ParticleSystemRenderer::velocityScale);
    b.Field("sortMode", &ParticleSystemRenderer::sortMode);
  }

 private:
  std::vector<int> indices_;  // reused every frame
};

/// Steps every playing particle system once per frame (LateUpdate, before the UI).
class ParticleSystemManager : public EngineSystem {
 public:
  static ParticleSystemManager* Get();
  static ParticleSystemManager* Find();
  int order() const override { return 40; }
  void Add(ParticleSystem* s);
  void Remove(ParticleSystem* s);
  int systemCount() const;
  void LateUpdate() override;

 private:
  std::vector<ParticleSystem*> systems_;
  int iterating_ = 0;
  bool holes_ = false;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::ParticleSystemSimulationSpace, {"Local", 0}, {"World", 1})
ENG_ENUM_NAMES(eng::ParticleSystemShapeType, {"Point", 0}, {"Sphere", 1}, {"Circle", 2}, {"Cone", 3}, {"Box", 4},
               {"Edge", 5}, {"Mesh", 6})
ENG_ENUM_NAMES(eng::ParticleSystemAnimationType, {"WholeSheet", 0}, {"SingleRow", 1})
ENG_ENUM_NAMES(eng::ParticleSystemRenderMode, {"Billboard", 0}, {"Stretch", 1})
ENG_ENUM_NAMES(eng::ParticleSystemSortMode, {"None", 0}, {"OldestInFront", 1}, {"YoungestInFront", 2})
