// VYQFlyCoinNode: the reward burst in which coins leave a point and fly in curved paths to another
// (the gold counter), spinning on the way.
//
//   flyCoins->PlayFly(from, to, [this] { RefreshGold(); });
//
// The child "Image" is the coin template; `coinCount` copies of it are made at the first play and
// reused by every play. Coins leave 0.05 s apart from random points within `spawnRadius` of the
// start, each flies `flyDuration` seconds of game time along a quadratic Bezier curve that bends
// `curveHeight` units to the left of its straight line, and the callback runs once, when the last
// coin launched lands. The coin sound plays once all coins are launched. Disabling the node hides
// every coin and ends its flights (the callback of that play does not run). Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace eng {
class Image;
}

class VYQFlyCoinNode : public eng::Component {
  ENG_COMPONENT(VYQFlyCoinNode)
 public:
  int coinCount = 10;
  /// Seconds of one coin's flight (scaled game time).
  float flyDuration = 0.5f;
  /// Sideways bulge of the flight path, in world units.
  float curveHeight = 200;
  /// Coins start at random points within this radius of the start point.
  float spawnRadius = 100;
  /// Called when the last coin lands (the newest play's callback).
  std::function<void()> onFinished;

  /// Sound id of the landing burst and its group.
  static constexpr int kCoinSound = 11;

  void PlayFly(eng::Vector2 from, eng::Vector2 to, std::function<void()> callback);
  /// The bend of the flight curve: `height` units left of the line from `from` to `to`.
  static eng::Vector2 GetControlPoint(eng::Vector2 from, eng::Vector2 to, float height);

  void OnDisable() override;
  const std::vector<eng::Ref<eng::Image>>& Coins() const { return coins; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("coinCount", &VYQFlyCoinNode::coinCount);
    b.Field("flyDuration", &VYQFlyCoinNode::flyDuration);
    b.Field("curveHeight", &VYQFlyCoinNode::curveHeight);
    b.Field("spawnRadius", &VYQFlyCoinNode::spawnRadius);
  }

 private:
  void Bind();
  eng::Routine SpawnCoins(eng::Vector2 from, eng::Vector2 to);
  eng::Routine FlyCoin(int idx, eng::Ref<eng::Image> coin, eng::Vector2 from, eng::Vector2 to);

  eng::Ref<eng::Image> coinTemplate;
  std::vector<eng::Ref<eng::Image>> coins;
  bool bound = false;
};
