// UIGroup: an ordered stack of open forms (top first) with a depth, and its helper.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "framework/ui/ui_form.h"

namespace fw {

class UIForm;

/// The group's scene-side helper (canvas order and the like). The game's UI layer provides its
/// own; the default only remembers the depth.
class UIGroupHelperBase : public eng::Component {
  ENG_COMPONENT(UIGroupHelperBase)
 public:
  virtual void SetDepth(int depth) { depth_ = depth; }
  int depth() const { return depth_; }

 protected:
  int depth_ = 0;
};

class UIGroup {
 public:
  UIGroup(std::string name, int depth, UIGroupHelperBase* helper);

  const std::string& name() const { return name_; }
  int depth() const { return depth_; }
  /// Tells the helper and every form (OnDepthChanged).
  void set_depth(int depth);
  /// A paused group pauses (and covers) all of its forms.
  bool pause() const { return pause_; }
  void set_pause(bool p);
  UIGroupHelperBase* helper() const { return helper_.get(); }

  int uiFormCount() const { return int(forms_.size()); }
  /// The top form, or null.
  UIForm* currentUIForm() const;
  bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
  bool HasUIForm(const std::string& assetName) const { return GetUIForm(assetName) != nullptr; }
  UIForm* GetUIForm(int serialId) const;
  UIForm* GetUIForm(const std::string& assetName) const;
  std::vector<UIForm*> GetUIForms(const std::string& assetName) const;
  /// Top first.
  std::vector<UIForm*> GetAllUIForms() const;

  // Used by the UI module.
  void AddUIForm(UIForm* form);
  bool RemoveUIForm(UIForm* form);
  bool RefocusUIForm(UIForm* form);
  /// Re-applies depth, pause and cover to every form, top to bottom.
  void Refresh();
  void Update(float elapsed, float realElapsed);

 private:
  struct Info {
    eng::Ref<UIForm> form;  // reads null if the form's object was destroyed behind our back
    bool paused = true;
    bool covered = true;
    bool underScreenCover = false;  // hidden under a form that fills the screen
    int lastGroupDepth = -1, lastDepth = -1;
  };
  Info* Find(UIForm* form);
  /// Hides or shows again a form under a form that fills the screen.
  static void SetUnderScreenCover(UIForm* form, Info& info, bool under);
  /// Drops entries whose form object is gone.
  void Prune();

  std::string name_;
  int depth_;
  bool pause_ = false;
  eng::Ref<UIGroupHelperBase> helper_;
  std::vector<Info> forms_;
  std::vector<UIForm*> scratch_, updateScratch_;
  int refreshing_ = 0;
  bool refreshAgain_ = false;
};

}  // namespace fw
