/*
 * Plays a burst of coins with coroutines: one routine launches the pooled copies in turn, and each
 * launched coin gets a flight routine of its own. The pool is built from the child template at the
 * first play, and later plays show and hide the same copies. Coins are held through Refs, which
 * are checked before each use.
 */
#include "ui/widgets/vyq_fly_coin_node.h"

#include <cmath>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/math/vyq_math.h"
#include "engine/render/material.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "ui/forms/sound_extension.h"

using eng::Vector2;
using eng::Vector3;

void VYQFlyCoinNode::Bind() {
  if (bound) return;
  bound = true;
  eng::GameObject* child = gameObject()->Find("Image");
  coinTemplate = child ? child->GetComponent<eng::Image>() : nullptr;
  if (!coinTemplate) {
    VYQDebug::Error("VYQFlyCoinNode: no coin template \"Image\" under " + gameObject()->GetPath());
    return;
  }
  // Fixes the pool size. FlyCoin finds the last coin by comparing its index with coinCount, so the
  // count must stay the same after the first play.
  for (int i = 0; i < coinCount; ++i) {
    eng::GameObject* copy = eng::Instantiate(coinTemplate->gameObject(), transform(), false);
    copy->SetActive(false);
    coins.push_back(copy->GetComponent<eng::Image>());
  }
}

void VYQFlyCoinNode::PlayFly(Vector2 from, Vector2 to, std::function<void()> callback) {
  Bind();
  onFinished = std::move(callback);
  if (!isActiveAndEnabled()) return;  // routines of an inactive node would not run
  StartCoroutine(SpawnCoins(from, to));
}

Vector2 VYQFlyCoinNode::GetControlPoint(Vector2 from, Vector2 to, float height) {
  Vector2 d = to - from;
  float len = d.magnitude();
  // Equal end points give a zero direction instead of a division by zero, and the control point is
  // then simply the midpoint.
  Vector2 dir = len > 0.00001f ? d / len : Vector2::zero();
  Vector2 mid = (from + to) * 0.5f;
  // From (0, 0) to (100, 0) with height 200, the direction (1, 0) turns left into (0, 1) and the
  // result is (50, 200).
  return mid + Vector2{-dir.y, dir.x} * height;
}

eng::Routine VYQFlyCoinNode::SpawnCoins(Vector2 from, Vector2 to) {
  for (int i = 0; i < int(coins.size()); ++i) {
    // Uniform point inside the unit circle.
    float angle = VYQMath::RandomFloatRange(0.0f, 6.2831853f);
    // The square root spreads the points evenly over the area; without it they would crowd the
    // centre. A draw of 0.25 gives radius 0.5, and that inner circle holds a quarter of the area.
    float r = std::sqrt(VYQMath::RandomFloatRange(0.0f, 1.0f));
    Vector2 start = from + Vector2{std::cos(angle), std::sin(angle)} * (r * spawnRadius);
    eng::Ref<eng::Image> coin = coins[size_t(i)];
    if (eng::Image* img = coin.get()) {
      img->gameObject()->SetActive(true);
      img->transform()->set_position({start.x, start.y, 0});
      StartCoroutine(FlyCoin(i, coin, start, to));
    }
    co_await eng::WaitForSeconds(0.05f);
  }
  VYQDebug::Log(">>>> show end", VYQDebug::kLogColor, {});
  SoundExtension::PlayUISound(VYQGameEntryBase::Sound(), kCoinSound, false, "Sound");
}

eng::Routine VYQFlyCoinNode::FlyCoin(int idx, eng::Ref<eng::Image> coin, Vector2 from, Vector2 to) {
  float elapsed = 0;
  const Vector2 controlPoint = GetControlPoint(from, to, curveHeight);
  while (elapsed < flyDuration) {
    const float dt = eng::Time::deltaTime();
    elapsed += dt;
    const float t = flyDuration > 0 ? std::clamp(elapsed / flyDuration, 0.0f, 1.0f) : 1.0f;
    const float u = 1 - t;
    // Halfway, the weights are 0.25, 0.5 and 0.25, so the path bulges by half the control height:
    // 100 units for a curveHeight of 200.
    const Vector2 p = from * (u * u) + controlPoint * (2 * t * u) + to * (t * t);
    if (eng::Image* img = coin.get()) {
      img->transform()->set_position({p.x, p.y, 0});
      img->transform()->Rotate({0, 0, 360.0f * dt});
    }
    co_await eng::NextFrame{};
  }
  if (eng::Image* img = coin.get()) img->gameObject()->SetActive(false);
  VYQDebug::Log(">>>> coin ", VYQDebug::kLogColor, {});
  // Coins launch in index order with equal flight times, so the highest index marks the end of the
  // burst.
  if (idx + 1 == coinCount && onFinished) onFinished();
}

void VYQFlyCoinNode::OnDisable() {
  for (auto& c : coins)
    if (eng::Image* img = c.get(); img && img->gameObject()->activeSelf()) img->gameObject()->SetActive(false);
}
