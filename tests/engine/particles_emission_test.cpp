// Particle simulation through the real frame loop: counts over time for rates and bursts, lifetime
// expiry, start delay, the play / pause / stop / clear / emit states, seeds, simulation spaces and
// gravity, emitter shapes, the over-lifetime modules and systems read from prefabs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/particles/particle_curves.h"
#include "engine/particles/particle_system.h"
#include "engine/prefab/prefab.h"
#include "engine/render/mesh.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

using namespace eng;

namespace {

// Frames of 1/8 s, so emission and lifetimes land on exact frame boundaries.
struct Particles : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.frameDelta = 0.125f;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Time::set_maximumDeltaTime(10.0f);
  }
  void TearDown() override { engine.reset(); }

  // A still emitter at the origin: point shape, no speed, fixed seed, not yet playing.
  ParticleSystem* Emitter(const char* name = "Fx", Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->main.startLifetime = 1;
    ps->shape.shapeType = ParticleSystemShapeType::Point;
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 1234;
    ps->emission.rateOverTime = 0;
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // it played on being added
    return ps;
  }
  std::vector<int> Counts(ParticleSystem* ps, int frames) {
    std::vector<int> v;
    for (int i = 0; i < frames; ++i) {
      engine->Tick();
      v.push_back(ps->particleCount());
    }
    return v;
  }
};

}  // namespace

TEST_F(Particles, RateOverTimeFillsUpToRateTimesLifetime) {
  auto* ps = Emitter();
  ps->emission.rateOverTime = 8;  // one per frame
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(Counts(ps, 11), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8}));

  // A fractional rate carries over between frames: 12/s is 1.5 per frame.
  auto* half = Emitter("Half");
  half->emission.rateOverTime = 12;
  half->main.startLifetime = 100;
  half->Play();
  EXPECT_EQ(Counts(half, 4), (std::vector<int>{1, 3, 4, 6}));

  // A rate curve over the duration: nothing in the first half, 16/s in the second.
  auto* ramp = Emitter("Ramp");
  ramp->main.duration = 1;
  ramp->main.loop = false;
  ramp->main.startLifetime = 100;
  ramp->emission.rateOverTime = MinMaxCurve(16, AnimationCurve({Keyframe(0, 0, 0, INFINITY), Keyframe(0.5f, 1)}));
  ramp->Play();
  EXPECT_EQ(Counts(ramp, 8), (std::vector<int>{0, 0, 0, 0, 2, 4, 6, 8}));
}

// Real frame deltas are not exact binary fractions: a step must still end (it once spun forever
// on a leftover too small to move the clock) and emit by the rate.
TEST_F(Particles, EveryFrameDeltaFinishesItsStepAndKeepsTheRate) {
  for (float dt : {1.0f / 60, 1.0f / 30, 0.02f, 1.0f / 144}) {
    SCOPED_TRACE(dt);
    engine.reset();
    EngineOptions o;
    o.deterministic = true;
    o.frameDelta = dt;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    auto* ps = Emitter();
    ps->main.duration = 0.5f;
    ps->main.loop = true;
    ps->main.startLifetime = 100;
    ps->emission.rateOverTime = 60;
    ps->emission.bursts = {ParticleBurst{}};
    ps->emission.bursts[0].count = 2;
    ps->Play();
    const int frames = int(std::lround(2.0f / dt));
    engine->RunFrames(frames);
    // 2 s at 60/s, plus the burst of 2 at the start of each of the four loops.
    EXPECT_NEAR(ps->particleCount(), 120 + 8, 2);
    EXPECT_TRUE(ps->isPlaying());
  }
}

TEST_F(Particles, BurstsFireAtTheirTimesRepeatAndComeBackEachLoop) {
  auto* ps = Emitter();
  ps->main.duration = 1;
  ps->main.startLifetime = 100;
  ps->emission.bursts = {{0.0f, 5.0f, 1, 0.01f, 1.0f}, {0.5f, 3.0f, 2, 0.25f, 1.0f}};
  ps->Play();
  // 5 at the start; 3 at 0.5 and 3 more at 0.75; the next loop starts the same way.
  EXPECT_EQ(Counts(ps, 10), (std::vector<int>{5, 5, 5, 8, 8, 11, 11, 11, 16, 16}));

  // A burst with probability 0 never fires; count may be random between two constants.
  auto* maybe = Emitter("Maybe");
  maybe->main.startLifetime = 100;
  maybe->emission.bursts = {{0.0f, MinMaxCurve(10.0f, 20.0f), 1, 0.01f, 1.0f}, {0.0f, 50.0f, 1, 0.01f, 0.0f}};
  maybe->Play();
  engine->Tick();
  EXPECT_GE(maybe->particleCount(), 10);
  EXPECT_LE(maybe->particleCount(), 20);
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetimeAndAFinishedSystemStops) {
  auto* ps = Emitter();
  ps->main.duration = 0.25f;
  ps->main.loop = false;
  ps->main.startLifetime = 0.5f;
  ps->emission.bursts = {{0.0f, 4.0f, 1, 0.01f, 1.0f}};
  ps->Play();
  std::vector<int> counts = Counts(ps, 6);
  EXPECT_EQ(counts, (std::vector<int>{4, 4, 4, 4, 0, 0}));
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());

  // Lifetimes random between two constants: every particle is gone by the longest one.
  auto* mixed = Emitter("Mixed");
  mixed->main.startLifetime = MinMaxCurve(0.25f, 1.0f);
  mixed->Emit(50);
  EXPECT_EQ(mixed->particleCount(), 50);
  engine->RunFrames(2);  // 0.25 s: some may be gone already
  int afterQuarter = mixed->particleCount();
  EXPECT_LE(afterQuarter, 50);
  engine->RunFrames(6);
  EXPECT_EQ(mixed->particleCount(), 0);
}

TEST_F(Particles, StartDelayHoldsBackTheFirstEmission) {
  auto* ps = Emitter();
  ps->main.startDelay = 0.5f;
  ps->emission.rateOverTime = 8;
  ps->Play();
  EXPECT_EQ(Counts(ps, 6), (std::vector<int>{0, 0, 0, 0, 1, 2}));
  // The delay comes only before the first duration, not every loop.
  EXPECT_NEAR(ps->time(), 0.25f, 1e-6f);
}

TEST_F(Particles, PauseStopClearAndEmitDoWhatTheySay) {
  auto* ps = Emitter();
  ps->emission.rateOverTime = 8;
  ps->main.startLifetime = 0.5f;
  ps->Play();
  engine->RunFrames(3);
  ASSERT_EQ(ps->particleCount(), 3);
  const float ageBefore = ps->particles()[0].age();
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  EXPECT_FALSE(ps->isPlaying());
  engine->RunFrames(5);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FLOAT_EQ(ps->particles()[0].age(), ageBefore);
  ps->Play();  // resumes where it was
  engine->Tick();
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_NEAR(ps->time(), 0.5f, 1e-6f);

  // Stop: emission ends, the particles live on and die; then it is no longer alive.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  engine->Tick();
  EXPECT_EQ(ps->particleCount(), 3);
  engine->RunFrames(4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  // Play after a stop starts from the beginning.
  ps->Play();
  engine->Tick();
  EXPECT_NEAR(ps->time(), 0.125f, 1e-6f);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);

  // Clear and play: the break-particle pattern. Emit works while stopped.
  ps->Emit(7);
  EXPECT_EQ(ps->particleCount(), 7);
  engine->Tick();
  EXPECT_EQ(ps->particleCount(), 7);  // stopped systems still age what they have
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);

  // maxParticles caps every way in.
  ps->main.maxParticles = 5;
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(Particles, ControlCallsReachChildSystemsUnlessAskedNotTo) {
  auto* root = Emitter("Ribbon");
  auto* child = Emitter("Sparks", root->transform());
  root->emission.rateOverTime = 8;
  child->emission.rateOverTime = 8;
  root->Play();
  EXPECT_TRUE(child->isPlaying());
  engine->RunFrames(2);
  root->Clear(false);
  EXPECT_EQ(root->particleCount(), 0);
  EXPECT_EQ(child->particleCount(), 2);
  root->Stop();
  EXPECT_FALSE(child->isPlaying());
  root->Clear();
  EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  auto setup = [](ParticleSystem* ps) {
    ps->main.startSpeed = MinMaxCurve(1.0f, 3.0f);
    ps->main.startSize = MinMaxCurve(0.1f, 0.4f);
    ps->main.startLifetime = MinMaxCurve(1.0f, 2.0f);
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->emission.rateOverTime = 40;
  };
  auto* a = Emitter("A");
  auto* b = Emitter("B");
  auto* c = Emitter("C");
  c->randomSeed = 99;
  setup(a), setup(b), setup(c);
  a->Play(), b->Play(), c->Play();
  engine->RunFrames(6);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  ASSERT_GT(a->particleCount(), 10);
  auto positions = [](ParticleSystem* ps) {
    std::vector<float> v;
    for (const Particle& p : ps->particles()) v.insert(v.end(), {p.position.x, p.position.y, p.position.z, p.startSize});
    return v;
  };
  EXPECT_EQ(positions(a), positions(b));
  EXPECT_NE(positions(a), positions(c));

  // Playing again from the start repeats the first run.
  std::vector<float> first = positions(a);
  a->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  a->Play();
  engine->RunFrames(6);
  EXPECT_EQ(positions(a), first);

  // Automatic seeds differ between systems.
  auto* d = Emitter("D");
  auto* e = Emitter("E");
  setup(d), setup(e);
  d->useAutoRandomSeed = e->useAutoRandomSeed = true;
  d->Play(), e->Play();
  engine->RunFrames(3);
  EXPECT_NE(positions(d), positions(e));
}

TEST_F(Particles, LocalParticlesFollowTheEmitterWorldOnesStayAndGravityPulls) {
  auto* local = Emitter("Local");
  auto* world = Emitter("World");
  world->main.simulationSpace = ParticleSystemSimulationSpace::World;
  local->Emit(1);
  world->Emit(1);
  local->transform()->set_position({5, 0, 0});
  world->transform()->set_position({5, 0, 0});
  engine->Tick();
  EXPECT_NEAR(local->particleBounds().center.x, 5, 1e-5f);
  EXPECT_NEAR(world->particleBounds().center.x, 0, 1e-5f);
  // A world emitter emits where it is now, at its scale.
  world->transform()->set_localScale({2, 2, 2});
  world->main.startSize = 0.5f;
  world->Clear();
  world->Emit(1);
  EXPECT_NEAR(world->particles()[0].position.x, 5, 1e-5f);
  EXPECT_NEAR(world->particles()[0].startSize, 1, 1e-5f);

  // Gravity, stepped per frame: after 8 frames y = -g * dt^2 * (1 + 2 + ... + 8).
  auto* fall = Emitter("Fall");
  fall->main.gravityModifier = 1;
  fall->main.startLifetime = 5;
  fall->Emit(1);
  engine->RunFrames(8);
  EXPECT_NEAR(fall->particles()[0].position.y, -9.81f * 0.125f * 0.125f * 36, 1e-4f);
  EXPECT_NEAR(fall->particles()[0].velocity.y, -9.81f, 1e-4f);

  // Start speed along the shape's direction: a cone of angle 0 shoots along +z.
  auto* jet = Emitter("Jet");
  jet->shape.shapeType = ParticleSystemShapeType::Cone;
  jet->shape.angle = 0;
  jet->shape.radius = 0;
  jet->main.startSpeed = 4;
  jet->Emit(1);
  engine->RunFrames(2);
  EXPECT_NEAR(jet->particles()[0].position.z, 1, 1e-5f);
}

TEST_F(Particles, ShapesPlaceAndAimParticles) {
  auto mesh = Mesh::CreateBox({2, 2, 2});
  struct ShapeCase {
    const char* what;
    ParticleSystemShapeType type;
    float radiusThickness;
    std::function<bool(const Particle&)> ok;
  };
  auto radial = [](const Particle& p) {
    Vector3 d = p.velocity.normalized(), r = p.position.normalized();
    return Vector3::Dot(d, r) > 0.999f;
  };
  const std::vector<ShapeCase> cases = {
      {"point at the origin", ParticleSystemShapeType::Point, 1,
       [](const Particle& p) { return p.position.magnitude() < 1e-5f && std::fabs(p.velocity.magnitude() - 1) < 1e-4f; }},
      {"sphere rim", ParticleSystemShapeType::Sphere, 0,
       [&](const Particle& p) { return std::fabs(p.position.magnitude() - 2) < 1e-4f && radial(p); }},
      {"sphere volume", ParticleSystemShapeType::Sphere, 1, [](const Particle& p) { return p.position.magnitude() <= 2 + 1e-4f; }},
      {"circle rim, in the XY plane, outwards", ParticleSystemShapeType::Circle, 0,
       [&](const Particle& p) {
         return std::fabs(p.position.magnitude() - 2) < 1e-4f && p.position.z == 0 && p.velocity.z == 0 && radial(p);
       }},
      {"circle disc", ParticleSystemShapeType::Circle, 1,
       [](const Particle& p) { return p.position.magnitude() <= 2 + 1e-4f && p.position.z == 0; }},
      {"cone: from the disc, forwards within its angle", ParticleSystemShapeType::Cone, 1,
       [](const Particle& p) {
         return p.position.z == 0 && p.position.magnitude() <= 2 + 1e-4f &&
                Vector3::Angle(p.velocity, Vector3::forward()) <= 30 + 1e-3f;
       }},
      {"box: inside its size, forwards", ParticleSystemShapeType::Box, 1,
       [](const Particle& p) {
         return std::fabs(p.position.x) <= 1.5f && std::fabs(p.position.y) <= 0.5f && std::fabs(p.position.z) <= 0.25f &&
                p.velocity == Vector3::forward();
       }},
      {"edge: along x, upwards", ParticleSystemShapeType::Edge, 1,
       [](const Particle& p) { return std::fabs(p.position.x) <= 2 && p.position.y == 0 && p.velocity == Vector3::up(); }},
      {"mesh: at its vertices, along their normals", ParticleSystemShapeType::Mesh, 1,
       [](const Particle& p) {
         return std::fabs(std::fabs(p.position.x) - 1) < 1e-5f && std::fabs(std::fabs(p.position.y) - 1) < 1e-5f &&
                std::fabs(std::fabs(p.position.z) - 1) < 1e-5f && std::fabs(p.velocity.magnitude() - 1) < 1e-4f &&
                Vector3::Dot(p.velocity, p.position) > 0;
       }},
  };
  for (const ShapeCase& c : cases) {
    auto* ps = Emitter(c.what);
    ps->main.startSpeed = 1;
    ps->shape.shapeType = c.type;
    ps->shape.radius = 2;
    ps->shape.radiusThickness = c.radiusThickness;
    ps->shape.angle = 30;
    ps->shape.scale = c.type == ParticleSystemShapeType::Box ? Vector3{3, 1, 0.5f} : Vector3::one();
    ps->shape.mesh = mesh;
    ps->Emit(200);
    int bad = 0;
    for (const Particle& p : ps->particles()) bad += !c.ok(p);
    EXPECT_EQ(bad, 0) << c.what;
  }

  // The shape's own placement moves and turns it: an edge turned 90 degrees lies along y.
  auto* turned = Emitter("Turned");
  turned->shape.shapeType = ParticleSystemShapeType::Edge;
  turned->shape.rotation = {0, 0, 90};
  turned->shape.position = {0, 0, 3};
  turned->Emit(50);
  for (const Particle& p : turned->particles()) {
    EXPECT_NEAR(p.position.x, 0, 1e-5f);
    EXPECT_NEAR(p.position.z, 3, 1e-5f);
  }
}

TEST_F(Particles, OverLifetimeModulesShapeColourSizeFramesAndSpin) {
  auto* ps = Emitter();
  ps->main.startLifetime = 1;
  ps->main.startSize = 2;
  ps->main.startColor = Color(1, 0.5f, 0, 1);
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = MinMaxGradient(Gradient({{Color::white(), 0}}, {{1, 0}, {0, 1}}));
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, 0));
  ps->rotationOverLifetime.enabled = true;
  ps->rotationOverLifetime.angularVelocity = 80;
  ps->textureSheetAnimation.enabled = true;
  ps->textureSheetAnimation.numTilesX = 2;
  ps->textureSheetAnimation.numTilesY = 2;
  ps->velocityOverLifetime.enabled = true;
  ps->velocityOverLifetime.x = 8;
  ps->Emit(1);
  const Particle& fresh = ps->particles()[0];
  EXPECT_EQ(ps->ColorOf(fresh), Color(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(ps->SizeOf(fresh), 2);
  EXPECT_EQ(ps->UVOf(fresh), (Vector4{0, 0, 0.5f, 0.5f}));
  engine->RunFrames(6);  // three quarters of its life
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.normalizedAge(), 0.75f, 1e-6f);
  EXPECT_NEAR(ps->ColorOf(p).a, 0.25f, 1e-5f);
  EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-5f);
  EXPECT_NEAR(ps->SizeOf(p), 0.5f, 1e-5f);
  EXPECT_NEAR(p.rotation, 60, 1e-3f);
  EXPECT_EQ(ps->UVOf(p), (Vector4{0.5f, 0.5f, 1, 1}));  // last of four tiles: bottom-right
  EXPECT_NEAR(p.position.x, 6, 1e-4f);
  // One row only.
  ps->textureSheetAnimation.animation = ParticleSystemAnimationType::SingleRow;
  ps->textureSheetAnimation.rowIndex = 1;
  EXPECT_EQ(ps->UVOf(p), (Vector4{0.5f, 0.5f, 1, 1}));
  ps->textureSheetAnimation.rowIndex = 0;
  EXPECT_EQ(ps->UVOf(p), (Vector4{0.5f, 0, 1, 0.5f}));
}

TEST_F(Particles, PrefabsDescribeSystemsAndPlayOnAwakeRestartsWhenShownAgain) {
  auto prefab = Prefab::Parse(R"({
    "name": "Debris",
    "children": [{"name": "suipian", "components": [
      {"type": "ParticleSystem", "useAutoRandomSeed": false, "randomSeed": 3,
       "main": {"duration": 1, "loop": false, "startLifetime": [0.5, 0.75], "startSpeed": 2, "startSize": 0.2,
                "startColor": ["#FF0000", "#00FF00"], "gravityModifier": 1, "maxParticles": 12},
       "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 20}]},
       "shape": {"shapeType": "Circle", "radius": 0.5},
       "sizeOverLifetime": {"enabled": true, "size": {"curve": {"keys": [[0, 1], [1, 0]]}}},
       "colorOverLifetime": {"enabled": true, "color": {"gradient": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}}},
      {"type": "ParticleSystemRenderer", "sortingOrder": 4, "renderMode": "Stretch"}]}]})",
                              "debris");
  ASSERT_TRUE(prefab);
  GameObject* go = Instantiate(prefab);
  auto* ps = go->transform()->Find("suipian")->gameObject()->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->main.startLifetime.mode, ParticleSystemCurveMode::TwoConstants);
  EXPECT_EQ(ps->main.startColor.mode, ParticleSystemGradientMode::TwoColors);
  EXPECT_EQ(ps->sizeOverLifetime.size.mode, ParticleSystemCurveMode::Curve);
  EXPECT_EQ(ps->colorOverLifetime.color.mode, ParticleSystemGradientMode::Gradient);
  EXPECT_EQ(ps->shape.shapeType, ParticleSystemShapeType::Circle);
  auto* r = ps->GetComponent<ParticleSystemRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sortingOrder, 4);
  EXPECT_EQ(r->renderMode, ParticleSystemRenderMode::Stretch);
  EXPECT_TRUE(ps->isPlaying());  // played on awake
  engine->Tick();
  EXPECT_EQ(ps->particleCount(), 12);  // the burst of 20 is capped
  engine->RunFrames(8);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());

  // Shown again: it plays afresh.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  engine->Tick();
  EXPECT_EQ(ps->particleCount(), 12);

  // A clone has the same settings and, with the same seed, the same particles.
  GameObject* copy = Instantiate(go);
  auto* cps = copy->transform()->Find("suipian")->gameObject()->GetComponent<ParticleSystem>();
  EXPECT_EQ(cps->main.maxParticles, 12);
  EXPECT_EQ(cps->emission.bursts.size(), 1u);
  copy->transform()->set_position(go->transform()->position());
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->Play();
  engine->RunFrames(2);
  ASSERT_EQ(cps->particleCount(), ps->particleCount());
  for (int i = 0; i < ps->particleCount(); ++i)
    EXPECT_EQ(cps->particles()[size_t(i)].position, ps->particles()[size_t(i)].position);
}

TEST_F(Particles, StepsReuseTheirBuffers) {
  auto* ps = Emitter();
  ps->main.maxParticles = 64;
  ps->main.startLifetime = MinMaxCurve(0.25f, 1.0f);
  ps->emission.rateOverTime = 100;
  ps->Play();
  engine->Tick();
  const Particle* data = ps->particles().data();
  const size_t cap = ps->particles().capacity();
  for (int i = 0; i < 40; ++i) {
    engine->Tick();
    EXPECT_LE(ps->particleCount(), 64);
  }
  EXPECT_EQ(ps->particles().data(), data);
  EXPECT_EQ(ps->particles().capacity(), cap);
}
