#include "play/board/piece_sounds.h"

#include <cmath>

#include "play/board/board_look.h"
#include "play/level/play_fx.h"
#include "play/level/play_sounds.h"

void PieceSounds::PickedUp(eng::Vector3 position) {
  from_ = lastPosition_ = position;
  lastAsked_ = {};
  stepped_ = stopped_ = false;
  PlayFx::PlaySound(PlaySounds::kPickupSound);
}

void PieceSounds::Step(eng::Vector3 position, eng::Vector2 asked) {
  if (stepped_) {
    const float want = std::sqrt(lastAsked_.x * lastAsked_.x + lastAsked_.y * lastAsked_.y);
    if (want >= kMinAsk) {
      // How far the last step went the way it was asked to.
      const float along = ((position.x - lastPosition_.x) * lastAsked_.x +
                           (position.y - lastPosition_.y) * lastAsked_.y) / want;
      if (along < want * 0.25f) {
        if (!stopped_) PlayFx::PlaySound(PlaySounds::kBumpSound);
        stopped_ = true;
      } else if (along > want * 0.6f) {
        stopped_ = false;
      }
    }
  }
  lastPosition_ = position;
  lastAsked_ = asked;
  stepped_ = true;
}

void PieceSounds::Settled(eng::Vector3 position) {
  const float dx = position.x - from_.x, dy = position.y - from_.y;
  // Back in the cell it was picked up from, it has not snapped into anything new.
  const float half = BoardLook::kCell * 0.5f;
  if (dx * dx + dy * dy > half * half) PlayFx::PlaySound(PlaySounds::kSnapSound);
}
