// VYQVideoSlideNode: the four pictures of a video as a carousel of cards. Cards "Layout/Item1" to
// "Layout/Item4" stand on five slots (the table below: far left and far right are invisible and
// used only while cards move); the card on slot 2 is the front one, drawn on top. "ButtonRight"
// turns the carousel one card on, "ButtonLeft" one card back, with a 0.5 s eased move; taps while
// it moves are ignored. The change callback runs at once on each turn, before the move ends.
//
//   slide->SetData(videoRow, [this] { RefreshButtons(); });
//   int clip = slide->GetCurrentImageId();   // the front card's clip
//
// Card i stands on slot (i - current + 4) mod 4; the current index starts at 1, so the front card
// shows the video's fourth clip. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace eng {
class CanvasGroup;
}
namespace VYQLogic {
class VYQVideoInfo;
}
class VYQImageData;
class VYQImageInfo;
class VYQImageNode;

class VYQVideoSlideNode : public eng::Component {
  ENG_COMPONENT(VYQVideoSlideNode)
 public:
  static constexpr int kCards = 4;
  static constexpr float kAnimTime = 0.5f;
  /// Where a card on a slot stands (y is always 0).
  struct Slot {
    float x, scale, rotationZ, alpha;
  };
  static constexpr std::array<Slot, 5> kSlots{{
      {-400, 0.7f, 30, 0},
      {-200, 0.8f, 20, 1},
      {0, 1.0f, 0, 1},
      {200, 0.8f, -20, 1},
      {400, 0.7f, -30, 0},
  }};
  static constexpr int kFrontSlot = 2;
  /// The slot of card `card` (0..3) at index `current`.
  static constexpr int SlotOf(int card, int current) { return ((card - current) % kCards + kCards) % kCards; }
  /// The card on the front slot at index `current`.
  static constexpr int FrontCard(int current) { return (current + 2) % kCards; }

  /// Nothing for a null row. Keeps the row and the callback, finds the cards once, lays them out
  /// and shows clip ImageIds[i] on card i.
  void SetData(const VYQLogic::VYQVideoInfo* video, std::function<void()> changed);
  /// The front card's clip id; -1 without a row (or a row with fewer clips).
  int GetCurrentImageId() const;
  /// The player's record of the front clip; null when the id is below 1 or nothing is recorded.
  std::shared_ptr<VYQImageData> GetCurrentImageData() const;
  /// The picture row of the front clip, or null.
  const VYQImageInfo* CurrentRow() const;
  int Current() const { return current_; }
  bool Animating() const { return animating_; }
  /// The buttons: one card on / back, ignored while the carousel moves.
  void OnRightClick();
  void OnLeftClick();

  void Update() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  struct Pose {
    eng::Vector2 position;
    float scale = 1;
    eng::Quaternion rotation = eng::Quaternion::identity();
    float alpha = 1;
  };
  struct Card {
    eng::Ref<eng::GameObject> object;
    eng::Ref<eng::CanvasGroup> fade;
    eng::Ref<VYQImageNode> image;
    Pose from, to;
  };
  static Pose PoseOf(int slot);
  void Bind();
  void ApplyLayout();
  void Place(Card& card, const Pose& pose);
  Pose Read(const Card& card) const;
  void StartAnimation(bool left);
  void BringFront();

  bool bound_ = false;
  int current_ = 1;
  bool animating_ = false;
  float elapsed_ = 0;
  const VYQLogic::VYQVideoInfo* video_ = nullptr;
  std::function<void()> changed_;
  std::array<Card, kCards> cards_;
};
