// One physics step of a full 10x12 board (2-unit cells): 60 blocks as kinematic bodies with child
// cell colliders, frame walls, 8 door triggers, while one block is dragged up and down a free lane
// as a dynamic body following the finger by move-to-position. Also the board's queries: the
// cell-to-door ray and the chain overlap box. Headless; reports the median per step or query.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

using namespace eng;

namespace {

constexpr int kCols = 10, kRows = 12;
constexpr float kCell = 2.0f;  // the board's grid step
constexpr float kStep = 0.02f;

struct Board {
  std::unique_ptr<Engine> engine;
  PhysicsWorld2D* world = nullptr;
  Rigidbody2D* dragged = nullptr;
  int blocks = 0;
  int blockLayer = 0, doorLayer = 0;

  static Vector2 CellCentre(int c, int r) { return {(c + 0.5f) * kCell, (r + 0.5f) * kCell}; }

  GameObject* Block(int c, int r, int w, int h, bool dynamic) {
    GameObject* b = GameObject::Create("Block" + std::to_string(blocks++));
    Vector2 origin = CellCentre(c, r);
    b->transform()->set_position(Vector3(origin.x, origin.y, 0));
    auto* rb = b->AddComponent<Rigidbody2D>();
    rb->set_bodyType(dynamic ? RigidbodyType2D::Dynamic : RigidbodyType2D::Kinematic);
    rb->set_constraints(RigidbodyConstraints2D::FreezeRotation);
    rb->set_collisionDetectionMode(CollisionDetectionMode2D::Continuous);
    rb->set_sharedMaterial(PhysicsMaterial2D{0, 0});
    GameObject* cells = GameObject::Create("Cells", b->transform());
    for (int dx = 0; dx < w; ++dx)
      for (int dy = 0; dy < h; ++dy) {
        GameObject* cell = GameObject::Create("Cell", cells->transform());
        cell->set_layer(blockLayer);
        cell->transform()->set_localPosition({dx * kCell, dy * kCell, 0});
        cell->AddComponent<BoxCollider2D>()->set_size({kCell, kCell});
      }
    return b;
  }

  void Static(Vector2 centre, Vector2 size, bool trigger, int layer) {
    GameObject* g = GameObject::Create(trigger ? "Door" : "Wall");
    g->set_layer(layer);
    g->transform()->set_position(Vector3(centre.x, centre.y, 0));
    auto* box = g->AddComponent<BoxCollider2D>();
    box->set_size(size);
    box->set_isTrigger(trigger);
  }

  void Build() {
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Time::set_fixedDeltaTime(kStep);
    blockLayer = Layers::Define("Block");
    doorLayer = Layers::Define("Door");
    Physics2D::set_gravity({0, 0});
    world = PhysicsWorld2D::Instance();

    float wBoard = kCols * kCell, hBoard = kRows * kCell;
    Static({wBoard / 2, -1}, {wBoard + 4, 2}, false, 0);
    Static({wBoard / 2, hBoard + 1}, {wBoard + 4, 2}, false, 0);
    Static({-1, hBoard / 2}, {2, hBoard}, false, 0);
    Static({wBoard + 1, hBoard / 2}, {2, hBoard}, false, 0);
    // Doors stand in the frame, overlapping the edge cells' outer half.
    for (int i = 0; i < 4; ++i) {
      Static({CellCentre(i * 3, 0).x, 0.0f}, {kCell, 1.0f}, true, doorLayer);
      Static({CellCentre(i * 3, 0).x, hBoard}, {kCell, 1.0f}, true, doorLayer);
    }
    // Column 0 is the drag lane; columns 1..9 hold 10 singles and 49 bars (108 cells).
    for (int c = 1; c < kCols; ++c) {
      int r = 0;
      if (c <= 5) {
        Block(c, 0, 1, 1, false);
        Block(c, 1, 1, 1, false);
        r = 2;
      }
      for (; r < kRows; r += 2) Block(c, r, 1, 2, false);
    }
    dragged = Block(0, 0, 1, 1, true)->GetComponent<Rigidbody2D>();
    world->SyncTransforms();
  }

  // One step of the drag follow (t = 15 x step) toward the lane's far end, turning at the ends.
  float dir = 1;
  void Follow() {
    Vector2 p = dragged->position();
    float targetY = dir > 0 ? kRows * kCell + 4 : -4;
    if (p.y > (kRows - 0.6f) * kCell) dir = -1;
    if (p.y < 0.6f * kCell) dir = 1;
    Vector2 target(CellCentre(0, 0).x, targetY);
    float t = std::clamp(15.0f * kStep, 0.0f, 1.0f);
    dragged->MovePosition(p + (target - p) * t);
  }
};

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

template <class F>
void TimeEach(benchmark::State& state, F&& f) {
  std::vector<double> us;
  us.reserve(1 << 16);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us.empty() ? 0 : us[us.size() / 2];
  state.counters["p95_us"] = us.empty() ? 0 : us[us.size() * 95 / 100];
  state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_PhysicsStepDragOne(benchmark::State& state) {
  Board b;
  b.Build();
  for (int i = 0; i < 30; ++i) {  // warm up: contacts and pairs exist
    b.Follow();
    b.world->Step(kStep);
  }
  TimeEach(state, [&] {
    b.Follow();
    b.world->Step(kStep);
  });
  state.counters["blocks"] = b.blocks;
  state.counters["bodies"] = b.world->bodyCount();
  state.counters["colliders"] = b.world->colliderCount();
  state.counters["trigger_pairs"] = b.world->triggerPairCount();
  state.counters["collision_pairs"] = b.world->collisionPairCount();
}
BENCHMARK(BM_PhysicsStepDragOne)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The door test's ray from a leading cell, with the sync that every query does first.
void BM_CellToDoorRay(benchmark::State& state) {
  Board b;
  b.Build();
  Vector2 from = Board::CellCentre(3, kRows - 1);
  TimeEach(state, [&] { benchmark::DoNotOptimize(Physics2D::Raycast(from, {0, 1})); });
}
BENCHMARK(BM_CellToDoorRay)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The chain piece's 1x1 overlap box.
void BM_ChainOverlapBox(benchmark::State& state) {
  Board b;
  b.Build();
  std::vector<Collider2D*> found;
  Vector2 at = Board::CellCentre(5, 5) + Vector2(1, 0);
  TimeEach(state, [&] { benchmark::DoNotOptimize(Physics2D::OverlapBoxAll(at, {1, 1}, 0, found)); });
}
BENCHMARK(BM_ChainOverlapBox)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
