// The prop widgets of the level screen: VYQPropItem shows how many units of a prop the player has
// (the gold counter), VYQPropUseItem is a prop button of the level with its count badge, its lock
// and its use effect. Both follow "PropRefreshUI" on channel 5000. Main thread only.
#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace eng {
class Button;
class CanvasGroup;
}  // namespace eng
namespace fw {
class GameEventArgs;
}

/// A count of one prop (child "Text").
class VYQPropItem : public eng::Component {
  ENG_COMPONENT(VYQPropItem)
 public:
  /// Binds the prop; with `plus` the child "ButtonAdd" is shown.
  void SetProp(int propId, bool plus);
  void Refresh();
  int PropId() const { return propId_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRefresh(const void* sender, const fw::GameEventArgs& e);
  int propId_ = 0;
  eng::Ref<eng::Text> text_;
  bool subscribed_ = false;
};

/// A prop button of the level: its own Button, a "Count/Text" badge, an "Effect" object shown while
/// its use effect plays. A press hands the prop to the level flow.
class VYQPropUseItem : public eng::Component {
  ENG_COMPONENT(VYQPropUseItem)
 public:
  /// Setting key prefix of the props whose first-use popup has been shown.
  static constexpr const char* GuideKey = "VYQPropUseGuide_";
  static constexpr int PopFormId = 12012;

  void SetProp(int propId);
  int PropId() const { return propId_; }
  void SetInteractable(bool on);
  bool Interactable() const;
  /// Opens the prop's first-use popup once per prop (saved); true when it opened it now. A button
  /// that is not shown opens nothing.
  bool TryShowUseGuide();
  /// Shows "Effect" for 0.5 s, then calls `done`.
  void PlayUseEffect(std::function<void()> done);
  void Refresh();
  /// The press (also reachable from tests).
  void OnClick();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Bind();
  void OnRefresh(const void* sender, const fw::GameEventArgs& e);
  int propId_ = 0;
  eng::Ref<eng::Button> button_;
  eng::Ref<eng::Text> count_;
  eng::Ref<eng::GameObject> effect_;
  bool bound_ = false;
  bool subscribed_ = false;
};
