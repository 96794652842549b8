// VYQAvatorItem: one cell of the avatar form's list: the avatar's icon from the "Avator" atlas and
// the selection ring, shown exactly when the avatar is the current choice (the pending one when the
// player tapped one, else the saved one). A tap makes it the pending choice and tells the form.
#pragma once

#include "engine/scene/game_object.h"
#include "ui/lists/vyq_scroll_list.h"

class VYQAvatorItem : public UICell {
  ENG_COMPONENT(VYQAvatorItem)
 public:
  static constexpr int kChannel = 3000;
  static constexpr const char* kSelectEvent = "AvatorSelect_";

  void SetId(int id);
  int Id() const { return id_; }
  /// Icon and selection ring from the current choice.
  void Refresh();
  /// The cell's button.
  void OnClick();
  bool Selected() const;

  template <class B>
  static void Reflect(B& b) {
    UICell::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
  int id_ = 0;
  eng::Ref<eng::GameObject> icon_, select_;
};
