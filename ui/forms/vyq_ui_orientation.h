// One UI tree, two layouts: the tree holds hidden template copies of its layout under the direct
// children "PORTRAIT" and "LANDSCAPE"; switching copies the templates' placement (world position,
// scale, world rotation, size) onto the real elements at the same relative paths. Template nodes
// under "LEFT" / "RIGHT" give the left- and right-hand positions of the current layout.
//
//   PORTRAIT/Content/Button        template of Content/Button when upright
//   LANDSCAPE/Content/Button       ... when the screen is wider than high
//   PORTRAIT/LEFT/Content/Button   left-hand position of Content/Button when upright
//
// The maps are filled once, when the component is created: elements added later are not switched.
// Missing templates and elements without a counterpart are skipped. Main thread.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

class VYQUIOrientation : public eng::Component {
  ENG_COMPONENT(VYQUIOrientation)
 public:
  enum class Orientation { LANDSCAPE = 1, PORTRAIT = 2 };
  enum class LeftRightHand { Left = 1, Right = 2 };

  static constexpr const char* PORTRAIT = "PORTRAIT";
  static constexpr const char* LANDSCAPE = "LANDSCAPE";
  static constexpr const char* LEFT = "LEFT";
  static constexpr const char* RIGHT = "RIGHT";

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  /// Sets the orientation from the screen (wider than high: landscape) without applying it.
  void CheckOrientation();
  void DoPortrait();
  void DoLandscape();
  /// Routines: wait for the next physics step, then switch.
  eng::Routine OnPortrait();
  eng::Routine OnLandscape();
  /// DoLeft when the hand is Left, else DoRight.
  void CheckLeftRight();
  void DoLeft();
  void DoRight();

  void SetCallBreak(std::function<void()> action) { mCallbreak = std::move(action); }
  void DoCallBreak() {
    if (mCallbreak) mCallbreak();
  }
  Orientation GetOrientation() const { return mOrientation; }
  LeftRightHand GetLeftRightHand() const { return mLeftRightHand; }

  using Map = std::unordered_map<std::string, eng::Ref<eng::RectTransform>>;
  const Map& portraitTemplates() const { return mPortraitDic; }
  const Map& landscapeTemplates() const { return mLandscapeDic; }
  const Map& contents() const { return mContentsDic; }

 private:
  void Seed(eng::Transform* templateRoot, Map& into);
  void Apply(Orientation o, const Map& templates);
  void ApplyHand(LeftRightHand hand, const std::string& prefix);

  Map mPortraitDic;
  Map mLandscapeDic;
  Map mContentsDic;
  Orientation mOrientation = Orientation::PORTRAIT;
  LeftRightHand mLeftRightHand = LeftRightHand::Right;
  std::function<void()> mCallbreak;
};
