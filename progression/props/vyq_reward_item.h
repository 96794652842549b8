// VYQRewardItem: one reward cell (icon "Image", light "ImageLight", count "TextNum") showing a
// reward entry with its prop's icon and "x<count>". Main thread only.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "progression/props/vyq_prop_reward_data.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class VYQRewardItem : public eng::Component {
  ENG_COMPONENT(VYQRewardItem)
 public:
  /// Shows the entry; `multiple` above 1 multiplies the count shown.
  void SetData(const VYQPropRewardData& entry, int multiple);
  void Hide();
  const VYQPropRewardData& Entry() const { return entry_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
  VYQPropRewardData entry_;
  eng::Ref<eng::Image> icon_;
  eng::Ref<eng::Text> num_;
};
