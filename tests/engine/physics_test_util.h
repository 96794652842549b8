// Shared set-up for the 2D physics tests: a deterministic engine with one physics step per frame
// and helpers that build boxes the way level layouts do.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

namespace physics_test {

using namespace eng;

constexpr float kStep = 1.0f / 60.0f;

/// Counts every contact callback it hears; optional hooks run inside the callbacks.
class ContactLog : public Component, public ContactListener2D {
  ENG_COMPONENT(ContactLog)
 public:
  int enter = 0, stay = 0, exit = 0;
  int cEnter = 0, cStay = 0, cExit = 0;
  std::vector<std::string> seen;  // "enter:Name" etc.
  Collision2D lastCollision;
  std::function<void(ContactLog&, Collider2D*)> onEnter;
  std::function<void(ContactLog&, Collider2D*)> onStay;

  void OnTriggerEnter2D(Collider2D* o) override {
    ++enter;
    seen.push_back("enter:" + o->name());
    if (onEnter) onEnter(*this, o);
  }
  void OnTriggerStay2D(Collider2D* o) override {
    ++stay;
    if (onStay) onStay(*this, o);
  }
  void OnTriggerExit2D(Collider2D* o) override {
    ++exit;
    seen.push_back("exit:" + o->name());
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++cEnter;
    lastCollision = c;
  }
  void OnCollisionStay2D(const Collision2D& c) override {
    ++cStay;
    lastCollision = c;
  }
  void OnCollisionExit2D(const Collision2D&) override { ++cExit; }
  int total() const { return enter + stay + exit + cEnter + cStay + cExit; }
};

/// Follows a target point each physics step the way a dragged block does: t = rate * step.
class Follow : public Component {
  ENG_COMPONENT(Follow)
 public:
  Vector2 target;
  float rate = 15.0f;
  bool active = true;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody2D>();
    if (!active || !rb) return;
    float t = Mathf::Clamp01(rate * Time::fixedDeltaTime());
    Vector2 p = rb->position();
    rb->MovePosition(p + (target - p) * t);
  }
};

struct PhysicsFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.frameDelta = kStep;
    engine = std::make_unique<Engine>(o);
    Time::set_fixedDeltaTime(kStep);
    Physics2D::set_gravity({0, 0});
  }
  void TearDown() override { engine.reset(); }

  void Frames(int n) { engine->RunFrames(n); }

  /// A box of `size` at `pos`; with a body of `type` when `withBody`.
  GameObject* Box(const std::string& name, Vector2 pos, Vector2 size, bool withBody,
                  RigidbodyType2D type = RigidbodyType2D::Kinematic, bool trigger = false, int layer = 0,
                  Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->set_layer(layer);
    go->transform()->set_position(Vector3(pos.x, pos.y, 0));
    if (withBody) {
      auto* rb = go->AddComponent<Rigidbody2D>();
      rb->set_bodyType(type);
      rb->set_freezeRotation(true);
    }
    auto* box = go->AddComponent<BoxCollider2D>();
    box->set_size(size);
    box->set_isTrigger(trigger);
    return go;
  }
};

}  // namespace physics_test
