// Small scene components of the in-game form's template. VYQNodeEffect keeps pools of the level's
// effect clones, which the form resets at every level start; the others bind their children when
// the template is created, or carry no behaviour (their objects are shown and hidden by the form).
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class Slider;
}

class VYQNodeEffect : public eng::Component {
  ENG_COMPONENT(VYQNodeEffect)
 public:
  static constexpr int kBoomClones = 20;
  static constexpr int kPuzzleClones = 2;
  static constexpr int kHintClones = 2;

  /// Builds the pools once, then hides every hint clone and every puzzle clone.
  void ResetEffects();
  /// Hides every hint clone.
  void HideSpineEffects();

  const std::vector<eng::Ref<eng::GameObject>>& PuzzleList() const { return puzzles_; }
  const std::vector<eng::Ref<eng::GameObject>>& HintList() const { return hints_; }
  const std::vector<eng::Ref<eng::GameObject>>& BoomList() const { return booms_; }
  const std::vector<eng::Ref<eng::GameObject>>& BoomImageList() const { return boomImages_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  void BuildPools();
  eng::GameObject* CloneOf(eng::GameObject* original);

  eng::Ref<eng::GameObject> puzzleTemplate_, hintTemplate_, boomTemplate_, boomImageTemplate_;
  std::vector<eng::Ref<eng::GameObject>> puzzles_, hints_, booms_, boomImages_;
};

/// The combo bar: "ImageStar", "Slider" and "TextCombo".
class VYQNodeCombo : public eng::Component {
  ENG_COMPONENT(VYQNodeCombo)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  eng::Ref<eng::Image> star_;
  eng::Ref<eng::Slider> slider_;
  eng::Ref<eng::Text> combo_;
};

/// Every image below it, inactive ones included, gathered once.
class VYQNodeLines : public eng::Component {
  ENG_COMPONENT(VYQNodeLines)
 public:
  const std::vector<eng::Ref<eng::Image>>& Lines() const { return lines_; }
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  std::vector<eng::Ref<eng::Image>> lines_;
  bool gathered_ = false;
};

/// A score text: its own Text unless one is bound.
class VYQScoreItem : public eng::Component {
  ENG_COMPONENT(VYQScoreItem)
 public:
  eng::Text* text() const { return text_.get(); }
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("text", &VYQScoreItem::text_);
  }

 protected:
  void Awake() override;

 private:
  eng::Ref<eng::Text> text_;
};

#define SV_PLAIN_HUD_COMPONENT(Name)    \
  class Name : public eng::Component {   \
    ENG_COMPONENT(Name)                  \
   public:                               \
    template <class B>                   \
    static void Reflect(B& b) {          \
      Component::Reflect(b);             \
    }                                    \
  };

SV_PLAIN_HUD_COMPONENT(VYQScoreNode)
SV_PLAIN_HUD_COMPONENT(VYQNodeTime)
SV_PLAIN_HUD_COMPONENT(VYQNodeLifeHarts)
/// The freeze indicator; the in-game form shows and hides its object.
SV_PLAIN_HUD_COMPONENT(VYQGameIceNode)
SV_PLAIN_HUD_COMPONENT(VYQPropTip)
#undef SV_PLAIN_HUD_COMPONENT

/// Forms with the base behaviour only.
class VYQGameGuideForm : public UGuiForm {
  ENG_COMPONENT(VYQGameGuideForm)
 public:
  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }
};
class VYQGameTipsForm : public UGuiForm {
  ENG_COMPONENT(VYQGameTipsForm)
 public:
  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }
};
