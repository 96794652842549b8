/*
 * Simulates particle systems on the CPU and holds the manager that steps the registered ones in
 * LateUpdate. Step leads to Advance, which first ages and moves the living particles and then
 * emits new ones along the system's own clock, so a newborn does not move until the next Advance.
 * Play, Pause and Stop switch state_, and a start from Stopped goes through Restart, which
 * rebuilds the clock, burst progress and random state. Values that vary over a particle's life are
 * not stored: Age, SizeOf, ColorOf and UVOf recompute them from its age and its own seed.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {

constexpr float kEps = 1e-5f;
const Vector3 kGravity{0, -9.81f, 0};

// Salts that give each per-particle random choice its own stream.
enum : uint32_t { kSaltSize = 1, kSaltColor = 2, kSaltFrame = 3, kSaltVelX = 4, kSaltVelY = 5, kSaltVelZ = 6, kSaltSpin = 7 };

// Each xor-shift and each multiplication by an odd number can be undone, so two different inputs
// never give the same output.
uint32_t Hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// One counter serves all systems, so two that start in the same frame get different seeds. It
// starts from a fixed value, so the sequence repeats from run to run.
uint32_t NextAutoSeed() {
  static uint32_t counter = 0x51ed270bU;
  counter = Hash32(counter + 0x9e3779b9U);
  return counter;
}

}  // namespace

// ---- system -----------------------------------------------------------------------------------

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() { Unregister(); }

float ParticleSystem::Rand() {
  // 64-bit LCG, high bits out (plenty for particle scatter, and cheap).
  rng_ = rng_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
  // rounds up to 1.
  return float(uint32_t(rng_ >> 40)) * (1.0f / 16777216.0f);
}

// Stateless draw in [0, 1], both ends included: the same seed and salt give the same number every
// frame, which keeps a particle's random choices steady without storing them.
float ParticleSystem::Rand01(uint32_t seed, uint32_t salt) {
  return float(Hash32(seed ^ (salt * 0x9e3779b9U)) >> 8) * (1.0f / 16777215.0f);
}

void ParticleSystem::Register() {
  if (registered_) return;
  if (auto* m = ParticleSystemManager::Get()) {
    m->Add(this);
    registered_ = true;
  }
}

// Uses Find, not Get, so that tearing down a system never creates a manager. The registered_ flag
// makes repeated calls harmless, as OnDisable, OnDestroy and the destructor may all come here.
void ParticleSystem::Unregister() {
  if (!registered_) return;
  if (auto* m = ParticleSystemManager::Find()) m->Remove(this);
  registered_ = false;
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(this);
    return;
  }
  // The list is gathered in full before f runs on any of its systems.
  std::vector<ParticleSystem*> tree;
  gameObject()->GetComponentsInChildren(tree, true);
  for (ParticleSystem* s : tree) f(s);
}

// Starts the clock, bursts and random stream afresh but leaves living particles in place, so Play
// after a plain Stop adds to those still fading. OnEnable and Simulate clear the list first when
// they want an empty start.
void ParticleSystem::Restart() {
  rng_ = useAutoRandomSeed ? NextAutoSeed() : randomSeed;
  // Spreads the 32-bit seed over all 64 bits of state. Seed 0 still gives a non-zero state, which
  // matters because Emit reads zero as not yet seeded.
  rng_ = (rng_ << 32) ^ (rng_ * 0x2545F4914F6CDD1DULL) ^ 0x9E3779B97F4A7C15ULL;
  if (particles_.capacity() < size_t(std::max(0, main.maxParticles))) particles_.reserve(size_t(std::max(0, main.maxParticles)));
  bursts_.assign(emission.bursts.size(), BurstState());
  for (size_t i = 0; i < bursts_.size(); ++i) bursts_[i].next = emission.bursts[i].time;
  time_ = 0;
  rateCarry_ = 0;
  emitting_ = true;
  state_ = State::Playing;
  delayLeft_ = std::max(0.0f, main.startDelay.Evaluate(0, Rand()));
  if (main.prewarm && main.loop && main.duration > 0) {
    delayLeft_ = 0;
    // Prewarm runs one whole duration in fixed steps, the last one shortened to fit: a duration of
    // 0.05 takes steps of about 0.033 and 0.017. The start delay is dropped.
    const float step = 1.0f / 30.0f;
    for (float t = 0; t < main.duration - kEps; t += step) Advance(std::min(step, main.duration - t));
  }
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* s) {
    // Paused resumes where it was, Stopped restarts, and a system already playing is left alone.
    if (s->state_ == State::Paused) s->state_ = State::Playing;
    else if (s->state_ == State::Stopped) s->Restart();
  });
}

// Without the clear option the particles live out their time, because Step keeps advancing a
// stopped system until its list is empty.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem* s) {
    s->state_ = State::Stopped;
    s->emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->particles_.clear();
    if (s->hook_) s->hook_->OnParticlesUpdated();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* s) {
    if (s->state_ == State::Playing) s->state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* s) {
    s->particles_.clear();
    if (s->hook_) s->hook_->OnParticlesUpdated();
  });
}

void ParticleSystem::Emit(int count) {
  // Emit may come before any Restart, so the stream is seeded here if needed. It leaves state_
  // alone; Step ages the new particles even while the system is stopped.
  if (rng_ == 0) rng_ = useAutoRandomSeed ? NextAutoSeed() : (uint64_t(randomSeed) << 1 | 1);
  for (int i = 0; i < count; ++i) EmitAt(time_);
  if (hook_) hook_->OnParticlesUpdated();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForTree(withChildren, [t, restart](ParticleSystem* s) {
    // With restart false, a system that was stopped only ages its remaining particles, since
    // emitting_ stays false.
    if (restart) {
      s->particles_.clear();
      s->state_ = State::Stopped;
      s->Restart();
    } else if (s->state_ != State::Playing) {
      s->state_ = State::Playing;
    }
    const float step = 1.0f / 30.0f;
    for (float done = 0; done < t - kEps; done += step) s->Advance(std::min(step, t - done));
    // As after a fast-forward: it waits, paused, at that point.
    s->state_ = State::Paused;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (state_ == State::Playing || !particles_.empty()) return true;
  if (!withChildren || !gameObject()) return false;
  std::vector<ParticleSystem*> tree;
  gameObject()->GetComponentsInChildren(tree, true);
  for (ParticleSystem* s : tree)
    if (s != this && (s->state_ == State::Playing || !s->particles_.empty())) return true;
  return false;
}

void ParticleSystem::Step(float dt) {
  if (state_ == State::Paused) return;
  if (state_ == State::Stopped && particles_.empty()) return;
  if (dt > 0) Advance(dt);
  // Also reached when dt is 0, so the hook hears from a system whose time stands still.
  if (hook_) hook_->OnParticlesUpdated();
}

void ParticleSystem::Advance(float dt) {
  Age(dt);
  if (state_ == State::Playing && emitting_) {
    float d = dt;
    // The clock does not move during the delay, and the rest of the step is still used: a delay of
    // 0.02 in a step of 0.05 leaves 0.03 for emission.
    if (delayLeft_ > 0) {
      const float used = std::min(d, delayLeft_);
      delayLeft_ -= used;
      d -= used;
    }
    const float dur = std::max(main.duration, 1e-4f);
    while (d > 0 && emitting_) {
      const float t0 = time_;
      const bool toEnd = time_ + d >= dur;
      const float t1 = toEnd ? dur : time_ + d;
      // Short of the end the whole step is used: t1 - t0 can round below d, and the leftover can be
      // too small to move time_ at all, which would never finish the step.
      const float used = toEnd ? t1 - t0 : d;
      if (emission.enabled) {
        // Fractions of a particle carry over between steps. At 10 per second and 60 steps per
        // second each adds about 0.167, so one particle appears every sixth step; the 1e-6 below
        // stops a sum just short of 1 from slipping a step.
        rateCarry_ += double(std::max(0.0f, emission.rateOverTime.Evaluate(t0 / dur, Rand()))) * used;
        const int n = int(rateCarry_ + 1e-6);
        rateCarry_ -= n;
        for (int i = 0; i < n; ++i) EmitAt(t1);
        for (size_t k = 0; k < bursts_.size() && k < emission.bursts.size(); ++k) {
          const ParticleBurst& b = emission.bursts[k];
          BurstState& bs = bursts_[k];
          // Catches up on each cycle due by t1. With time 0, repeatInterval 0.5, no cycle limit
          // and a duration of 2, it fires at 0, 0.5, 1 and 1.5; the one at 2 is excluded because
          // it would coincide with the next loop's start.
          while (bs.next <= t1 + kEps && bs.next < dur - kEps && (b.cycleCount <= 0 || bs.cycles < b.cycleCount)) {
            if (Rand() <= b.probability) {
              const int count = Mathf::RoundToInt(b.count.Evaluate(bs.next / dur, Rand()));
              for (int i = 0; i < count; ++i) EmitAt(bs.next);
            }
            // A cycle that fails its probability roll still counts. The minimum interval keeps
            // next moving, without which an unlimited burst with interval 0 would never leave this
            // loop.
            ++bs.cycles;
            bs.next += std::max(b.repeatInterval, 1e-3f);
          }
        }
      }
      time_ = t1;
      d -= used;
      if (time_ >= dur - kEps) {
        if (main.loop) {
          time_ = 0;
          for (size_t i = 0; i < bursts_.size(); ++i) bursts_[i] = {0, emission.bursts[i].time};
        } else {
          time_ = dur;
          emitting_ = false;
        }
      }
    }
  }
  // A finished non-looping system stops once its last particle is gone.
  if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Age(float dt) {
  if (particles_.empty()) return;
  Transform* tr = transform();
  const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  Vector3 gravity = kGravity * main.gravityModifier;
  // Gravity is a world direction, while local particles store their velocity in the transform's
  // space.
  if (local && main.gravityModifier != 0) gravity = tr->InverseTransformVector(gravity);
  const bool vol = velocityOverLifetime.enabled;
  const bool volConvert = vol && velocityOverLifetime.space != main.simulationSpace;
  const bool spin = rotationOverLifetime.enabled;
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= kEps) continue;
    const float age = p.normalizedAge();
    // Gravity accumulates in the stored velocity, whereas the velocity over lifetime below joins
    // only this step's movement. Storing that too would turn its curve into an acceleration.
    p.velocity += gravity * dt;
    Vector3 v = p.velocity;
    if (vol) {
      Vector3 extra{velocityOverLifetime.x.Evaluate(age, Rand01(p.randomSeed, kSaltVelX)),
                    velocityOverLifetime.y.Evaluate(age, Rand01(p.randomSeed, kSaltVelY)),
                    velocityOverLifetime.z.Evaluate(age, Rand01(p.randomSeed, kSaltVelZ))};
      if (volConvert) extra = local ? tr->InverseTransformVector(extra) : tr->TransformVector(extra);
      v += extra;
    }
    p.position += v * dt;
    if (spin) p.rotation += rotationOverLifetime.angularVelocity.Evaluate(age, Rand01(p.randomSeed, kSaltSpin)) * dt;
    // Survivors slide down over the dead in their original order. The renderer's sort mode relies
    // on the list staying oldest first, so swapping with the last element would break it.
    particles_[w++] = p;
  }
  particles_.resize(w);
}

void ParticleSystem::SampleShape(Vector3& pos, Vector3& dir) {
  auto randomUnit = [this] {
    // A uniform z with a uniform angle covers the sphere evenly, with no crowding at the poles.
    float z = Rand() * 2 - 1;
    float a = Rand() * 2 * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vector3{r * std::cos(a), r * std::sin(a), z};
  };
  auto discRadius = [this] {
    float inner = 1 - Mathf::Clamp01(shape.radiusThickness);
    // The square root spreads points evenly by area. With radiusThickness 1, a draw of 0.25 lands
    // at half the radius; with 0, every point lies on the rim.
    return shape.radius * std::sqrt(inner * inner + (1 - inner * inner) * Rand());
  };
  pos = Vector3::zero();
  dir = Vector3::forward();
  if (!shape.enabled) return;
  bool scaled = true;
  switch (shape.shapeType) {
    case ParticleSystemShapeType::Point: dir = randomUnit(); break;
    case ParticleSystemShapeType::Sphere: {
      dir = randomUnit();
      float inner = 1 - Mathf::Clamp01(shape.radiusThickness);
      // The cube root does the same by volume: in a full sphere a draw of 0.125 lands at half the
      // radius.
      float r = shape.radius * std::cbrt(inner * inner * inner + (1 - inner * inner * inner) * Rand());
      pos = dir * r;
      break;
    }
    case ParticleSystemShapeType::Circle: {
      float a = Rand() * shape.arc * Mathf::Deg2Rad;
      dir = {std::cos(a), std::sin(a), 0};
      pos = dir * discRadius();
      break;
    }
    case ParticleSystemShapeType::Cone: {
      float a = Rand() * shape.arc * Mathf::Deg2Rad;
      Vector3 radial{std::cos(a), std::sin(a), 0};
      float r = discRadius();
      pos = radial * r;
      // The spread grows toward the rim; a cone from a point spreads at random within its angle.
      float f = shape.radius > kEps ? r / shape.radius : std::sqrt(Rand());
      // With angle 30 and radius 1, a particle born at r = 0.5 tilts 15 degrees away from forward.
      float tilt = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * f;
      dir = radial * std::sin(tilt) + Vector3::forward() * std::cos(tilt);
      break;
    }
    case ParticleSystemShapeType::Box:
      pos = {(Rand() - 0.5f) * shape.scale.x, (Rand() - 0.5f) * shape.scale.y, (Rand() - 0.5f) * shape.scale.z};
      scaled = false;  // the box is the scale
      break;
    case ParticleSystemShapeType::Edge:
      pos = {(Rand() * 2 - 1) * shape.radius, 0, 0};
      dir = Vector3::up();
      break;
    case ParticleSystemShapeType::Mesh: {
      const Mesh* m = shape.mesh.get();
      if (!m || m->vertexCount() == 0) {
        dir = randomUnit();
        break;
      }
      int i = std::min(int(Rand() * float(m->vertexCount())), m->vertexCount() - 1);
      pos = m->vertices[size_t(i)];
      if (int(m->normals.size()) == m->vertexCount()) dir = m->normals[size_t(i)].normalized();
      else dir = (pos - m->bounds().center).normalized();
      // A vertex at the bounds centre, or a zero normal, leaves no direction to normalise, so a
      // random one is used.
      if (dir.sqrMagnitude() < 0.5f) dir = randomUnit();
      break;
    }
  }
  if (shape.randomDirectionAmount > 0) {
    Vector3 r = randomUnit();
    Vector3 mixed = Vector3::LerpUnclamped(dir, r, Mathf::Clamp01(shape.randomDirectionAmount));
    // Opposite directions mixed half and half cancel out; the random one then stands in.
    dir = mixed.sqrMagnitude() > 1e-8f ? mixed.normalized() : r;
  }
  // The order is scale, rotate, then offset, so shape.position is neither scaled nor turned. Scale
  // leaves the direction alone.
  if (scaled) pos = Vector3::Scale(pos, shape.scale);
  if (shape.rotation != Vector3::zero()) {
    Quaternion q = Quaternion::Euler(shape.rotation);
    pos = q * pos;
    dir = q * dir;
  }
  pos += shape.position;
}

void ParticleSystem::EmitAt(float systemT) {
  // At the cap the new particle is dropped; older ones are not replaced.
  if (int(particles_.size()) >= main.maxParticles) return;
  Vector3 pos, dir;
  SampleShape(pos, dir);
  const float nt = Mathf::Clamp01(systemT / std::max(main.duration, 1e-4f));
  Particle p;
  // This seed stays with the particle for life and feeds Rand01. The start values below come from
  // the system's stream instead, one draw each even for constants, so reordering them changes what
  // a fixed seed produces.
  p.randomSeed = uint32_t(rng_ >> 32) ^ uint32_t(rng_);
  Rand();
  p.startLifetime = std::max(main.startLifetime.Evaluate(nt, Rand()), 1e-3f);
  p.remainingLifetime = p.startLifetime;
  const float speed = main.startSpeed.Evaluate(nt, Rand());
  p.startSize = std::max(0.0f, main.startSize.Evaluate(nt, Rand()));
  p.rotation = main.startRotation.Evaluate(nt, Rand());
  p.startColor = main.startColor.Evaluate(nt, Rand());
  if (textureSheetAnimation.enabled) p.startFrame = std::floor(textureSheetAnimation.startFrame.Evaluate(nt, Rand()));
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
    Transform* tr = transform();
    p.position = tr->TransformPoint(pos);
    p.velocity = tr->TransformVector(dir * speed);
    // Size is fixed at birth here, so scaling the transform later does not affect world-space
    // particles already alive.
    p.startSize *= std::fabs(tr->lossyScale().x);
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float s = p.startSize;
  if (sizeOverLifetime.enabled) s *= sizeOverLifetime.size.Evaluate(p.normalizedAge(), Rand01(p.randomSeed, kSaltSize));
  return std::max(0.0f, s);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = p.startColor;
  if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(p.normalizedAge(), Rand01(p.randomSeed, kSaltColor));
  return c;
}

Vector4 ParticleSystem::UVOf(const Particle& p) const {
  const TextureSheetAnimationModule& ts = textureSheetAnimation;
  if (!ts.enabled) return {0, 0, 1, 1};
  const int nx = std::max(1, ts.numTilesX), ny = std::max(1, ts.numTilesY);
  const bool row = ts.animation == ParticleSystemAnimationType::SingleRow;
  const int frames = row ? nx : nx * ny;
  float x = p.normalizedAge() * float(std::max(1, ts.cycleCount));
  // The end of the last cycle reads as 1, not 0, so the animation holds its final frame instead of
  // jumping back to the first.
  x = x >= float(std::max(1, ts.cycleCount)) ? 1.0f : x - std::floor(x);
  float v = ts.frameOverTime.Evaluate(x, Rand01(p.randomSeed, kSaltFrame));
  // On a 4 by 2 whole sheet, v = 0.5 gives frame 4, which with startFrame 0 is column 0 of row 1:
  // UV (0, 0.5) to (0.25, 1).
  int f = std::clamp(int(std::floor(v * float(frames))), 0, frames - 1);
  f = (f + int(p.startFrame)) % frames;
  // The remainder of a negative startFrame is negative in C++, so it is moved back into range.
  if (f < 0) f += frames;
  const int index = row ? std::clamp(ts.rowIndex, 0, ny - 1) * nx + f : f;
  const int col = index % nx, rowI = index / nx;
  return {float(col) / float(nx), float(rowI) / float(ny), float(col + 1) / float(nx), float(rowI + 1) / float(ny)};
}

Bounds ParticleSystem::particleBounds() const {
  Transform* tr = transform();
  Bounds b{tr->position(), {}};
  const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  bool first = true;
  for (const Particle& p : particles_) {
    Vector3 w = local ? tr->TransformPoint(p.position) : p.position;
    // The first particle replaces the transform's position, so an emitter that has moved away from
    // its world-space particles does not stretch the box. With no particles the box stays empty at
    // the transform.
    if (first) b = {w, {}};
    else b.Encapsulate(w);
    first = false;
  }
  return b;
}

void ParticleSystem::Awake() {
  if (main.maxParticles < 0) {
    Log::Warning("ParticleSystem: maxParticles below 0 on '" + gameObject()->name() + "', using 0", this);
    main.maxParticles = 0;
  }
}

void ParticleSystem::OnEnable() {
  Register();
  if (main.playOnAwake) {
    // Shown again (a pooled effect): it plays afresh.
    particles_.clear();
    // Play restarts only from Stopped; a system disabled while playing or paused would otherwise
    // carry on from its old clock.
    state_ = State::Stopped;
    Play(false);
  }
}

void ParticleSystem::OnDisable() { Unregister(); }

void ParticleSystem::OnDestroy() { Unregister(); }

// ---- manager ----------------------------------------------------------------------------------

ParticleSystemManager* ParticleSystemManager::Find() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<ParticleSystemManager>() : nullptr;
}

// Creates the manager on first use, and returns null when no engine is current; Register then
// leaves the system unregistered so a later call can try again.
ParticleSystemManager* ParticleSystemManager::Get() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* m = e->GetSystem<ParticleSystemManager>()) return m;
  return static_cast<ParticleSystemManager*>(e->AddSystem(std::make_unique<ParticleSystemManager>()));
}

void ParticleSystemManager::Add(ParticleSystem* s) {
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void ParticleSystemManager::Remove(ParticleSystem* s) {
  auto it = std::find(systems_.begin(), systems_.end(), s);
  if (it == systems_.end()) return;
  // During LateUpdate the slot is only emptied, since erasing it would shift the systems behind it
  // and make the loop skip one.
  if (iterating_) {
    *it = nullptr;
    holes_ = true;
  } else {
    systems_.erase(it);
  }
}

int ParticleSystemManager::systemCount() const {
  return int(std::count_if(systems_.begin(), systems_.end(), [](ParticleSystem* s) { return s != nullptr; }));
}

void ParticleSystemManager::LateUpdate() {
  const float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
  ++iterating_;
  // The count is taken up front, so a system added during the loop is first stepped on the next
  // LateUpdate. Indexing also survives the vector growing, which an iterator would not.
  const size_t n = systems_.size();
  for (size_t i = 0; i < n; ++i)
    if (ParticleSystem* s = systems_[i]) s->Step((s->main.useUnscaledTime ? udt : dt) * s->main.simulationSpeed);
  --iterating_;
  if (holes_ && !iterating_) {
    std::erase(systems_, nullptr);
    holes_ = false;
  }
}

}  // namespace eng
