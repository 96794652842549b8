// Drags a block's Rigidbody2D after the pointer, the way the board moves pieces: the finger's
// point on the board plane (z = 0) becomes the body's move target each physics step, so walls
// and other bodies stop it where a plain transform move would pass through. Hitting something
// throws a burst of debris.
#pragma once

#include "engine/math/math.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/ui/events/event_handlers.h"

namespace demo {

class DemoDrag : public eng::Component,
                 public eng::IInitializePotentialDragHandler,
                 public eng::IBeginDragHandler,
                 public eng::IDragHandler,
                 public eng::IEndDragHandler,
                 public eng::ContactListener2D {
  ENG_COMPONENT(DemoDrag)
 public:
  /// Played where the block hits something (optional).
  eng::Ref<eng::ParticleSystem> debris;

  bool dragging() const { return dragging_; }
  /// Where the block is asked to go (board units).
  eng::Vector2 target() const { return target_; }

  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnInitializePotentialDrag(eng::PointerEventData& e) override;
  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("debris", &DemoDrag::debris);
  }

 private:
  /// The board point (z = 0) under a screen point, seen through the event's camera.
  bool PointOnBoard(const eng::PointerEventData& e, eng::Vector2 screen, eng::Vector2& out) const;
  void Release();

  eng::Ref<eng::Rigidbody2D> body_;
  eng::Vector2 grab_;    // body position minus the finger's board point at the start
  eng::Vector2 target_;
  bool dragging_ = false;
};

}  // namespace demo
