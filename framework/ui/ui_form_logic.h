// UIFormLogic: base of every form's logic, a component on the form's root object. The UI module
// calls the hooks: OnInit once per instance, then for each open OnOpen, OnUpdate every frame while
// open, and OnClose; OnPause/OnResume and OnCover/OnReveal as other forms of the group cover it;
// OnRefocus when it is brought to the top; OnDepthChanged when its place in the group changes;
// OnRecycle when its instance goes back to the pool. Overrides call the base first.
#pragma once

#include "engine/scene/component.h"
#include "framework/base/user_data.h"

namespace fw {

class UIForm;

class UIFormLogic : public eng::Component {
  ENG_COMPONENT(UIFormLogic)
 public:
  /// The form wrapper on the same object (null before the first open).
  UIForm* uiForm() const;
  /// Between OnOpen and OnClose.
  bool available() const { return available_; }
  bool visible() const { return available_ && visible_; }
  /// Shows or hides the form's object (only while available).
  void set_visible(bool v);

  virtual void OnInit(const UserData& userData);
  virtual void OnRecycle() {}
  virtual void OnOpen(const UserData& userData);
  virtual void OnClose(bool isShutdown, const UserData& userData);
  virtual void OnPause();
  virtual void OnResume();
  virtual void OnCover() {}
  virtual void OnReveal() {}
  virtual void OnRefocus(const UserData& /*userData*/) {}
  virtual void OnUpdate(float /*elapsed*/, float /*realElapsed*/) {}
  virtual void OnDepthChanged(int /*uiGroupDepth*/, int /*depthInUIGroup*/) {}
  /// True for a form whose opaque sheet fills the whole screen: while it shows, the forms under it
  /// in its group are hidden (not paused), so nothing unseen is laid out or drawn.
  virtual bool coversScreen() const { return false; }

 protected:
  /// Applies visibility; the default activates or deactivates the form's object.
  virtual void InternalSetVisible(bool visible);

 private:
  bool available_ = false;
  bool visible_ = false;
  int originalLayer_ = 0;
};

}  // namespace fw
