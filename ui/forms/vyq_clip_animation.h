// Registers a form's open and close clips on its animation component under "OpenForm" and
// "CloseForm"; whoever plays them looks them up by those names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/animation/animation_clip.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace eng {
class Animation;
}

/// A clip's play state as the form's code tracks it.
struct ClipStateAction {
  std::string ClipName;
  bool Active = false;
  std::function<void()> Action;
};

/// A flag and an action.
struct ActionData {
  bool Flag = false;
  std::function<void()> Action;
};

class VYQClipAnimation : public eng::Component {
  ENG_COMPONENT(VYQClipAnimation)
 public:
  static constexpr const char* kOpenName = "OpenForm";
  static constexpr const char* kCloseName = "CloseForm";

  std::shared_ptr<eng::AnimationClip> openClip;
  std::shared_ptr<eng::AnimationClip> closeClip;

  eng::Animation* CachedAnimation() const { return m_Animation.get(); }
  std::unordered_map<std::string, ClipStateAction>& States() { return m_States; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("openClip", &VYQClipAnimation::openClip);
    b.Field("closeClip", &VYQClipAnimation::closeClip);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  eng::Ref<eng::Animation> m_Animation;
  std::unordered_map<std::string, ClipStateAction> m_States;
};
