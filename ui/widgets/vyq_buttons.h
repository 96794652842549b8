// Button components that forms put on their buttons:
//   VYQButtonComponent  press feedback for any button (click sound 3, a 1.2x bounce);
//   VYQButtonAd         unlocks a picture for a rewarded ad ("Layout/AdIcon", "Layout/NodeText/TextNum");
//   VYQButtonAdNormal   a plain rewarded-ad button with the bounce ("AdIcon");
//   VYQButtonLike       the heart of a picture ("Image" shows while liked);
//   VYQTouchButton      press, long-press and release callbacks.
//
//   adButton->Setup(picture, 13, [this] { OnUnlocked(); });
//
// Rewarded ads count status CALL_SUCCESS as the reward; any other status shows the tip "20022"
// and changes nothing. Pictures are records of the picture service, shared with it; the buttons
// change them and have the service save. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/ui/events/event_handlers.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace eng

class VYQImageData;

/// The bounce of every pressed button: sound 3 in "Sound", scale reset to `baseScale`, 1.2x over
/// 0.1 s, back over 0.2 s. A second press restarts it from `baseScale`.
void PlayPressBounce(eng::Transform* t, eng::Vector3 baseScale);

class VYQButtonComponent : public eng::Component {
  ENG_COMPONENT(VYQButtonComponent)
 public:
  static constexpr int kClickSound = 3;
  void Awake() override;
  void PlayPressFeedback();
  eng::Vector3 BaseScale() const { return baseScale; }

 private:
  eng::Vector3 baseScale = eng::Vector3::one();
};

class VYQButtonAd : public eng::Component {
  ENG_COMPONENT(VYQButtonAd)
 public:
  /// The tip shown for an ad without reward.
  static constexpr const char* kNoRewardTip = "20022";

  /// Binds the button to a picture and an ad row, then refreshes.
  void Setup(std::shared_ptr<VYQImageData> picture, int adId, std::function<void()> onFinished);
  /// Shows the ad icon and count unless VIP skips the ad; the count "(n/1)" only for videos.
  void Refresh();
  void OnAdClick();
  void OnAdResult(int status);

  eng::GameObject* AdIcon() const;
  eng::Text* CountText() const { return countText.get(); }
  const std::shared_ptr<VYQImageData>& Picture() const { return picture; }
  int AdId() const { return adId; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("adId", &VYQButtonAd::adId);
  }

 private:
  void Bind();
  eng::Ref<eng::GameObject> adIcon;
  eng::Ref<eng::Text> countText;
  std::shared_ptr<VYQImageData> picture;
  int adId = 0;
  std::function<void()> onFinished;
  bool isVideo = false;
  bool bound = false;
};

class VYQButtonAdNormal : public eng::Component {
  ENG_COMPONENT(VYQButtonAdNormal)
 public:
  /// Stores the ad row and the reward callback.
  void Setup(int adId, std::function<void()> onFinished);
  void Awake() override;
  void OnAdClick();
  void OnAdResult(int status);
  eng::GameObject* AdIcon() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("adId", &VYQButtonAdNormal::adId);
  }

 private:
  void Bind();
  eng::Ref<eng::GameObject> adIcon;
  eng::Vector3 baseScale = eng::Vector3::one();
  std::function<void()> onFinished;
  int adId = 0;
  bool bound = false;
};

class VYQButtonLike : public eng::Component {
  ENG_COMPONENT(VYQButtonLike)
 public:
  void Setup(std::shared_ptr<VYQImageData> picture, std::function<void()> onFinished);
  /// The heart shows exactly while the picture is liked.
  void Refresh();
  /// Toggles the like, saves, refreshes, calls back; a new like is reported as "liked".
  void OnLikeClick();
  eng::Image* LikedMark() const { return likedMark.get(); }

 private:
  void Bind();
  eng::Ref<eng::Image> likedMark;
  std::shared_ptr<VYQImageData> picture;
  std::function<void()> onFinished;
  bool bound = false;
};

class VYQTouchButton : public eng::Component,
                       public eng::IPointerDownHandler,
                       public eng::IPointerUpHandler,
                       public eng::IPointerExitHandler {
  ENG_COMPONENT(VYQTouchButton)
 public:
  /// Seconds of holding before the long press fires.
  float holdTime = 0.5f;
  std::function<void()> onPress;
  /// Once per press: when the finger lifts or leaves the button.
  std::function<void()> onRelease;
  /// Once per press, when the hold reaches `holdTime`.
  std::function<void()> onLongPress;

  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData& e) override;
  void OnPointerExit(eng::PointerEventData& e) override;
  void Update() override;
  bool Pressed() const { return pressed; }
  float HeldTime() const { return heldTime; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("holdTime", &VYQTouchButton::holdTime);
  }

 private:
  void Release();
  /// A press is in progress and the long press has not fired.
  bool pressed = false;
  /// The finger that pressed is still down on the button.
  bool fingerDown = false;
  float heldTime = 0;
};
