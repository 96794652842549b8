// UIForm: the UI module's handle of one open (or pooled) form instance: serial id, asset name,
// group, place in the group. It sits on the instance's root object beside the form's logic.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "framework/base/user_data.h"

namespace fw {

class UIFormLogic;
class UIGroup;

class UIForm : public eng::Component {
  ENG_COMPONENT(UIForm)
 public:
  int serialId() const { return serialId_; }
  /// The asset path it was opened from ("Assets/.../Home.prefab").
  const std::string& uiFormAssetName() const { return assetName_; }
  UIGroup* uiGroup() const { return group_; }
  /// 1 for the bottom form of the group, the group's count for the top one.
  int depthInUIGroup() const { return depthInGroup_; }
  bool pauseCoveredUIForm() const { return pauseCovered_; }
  UIFormLogic* logic() const { return logic_; }

  // Called by the UI module; each forwards to the logic and keeps a throwing hook from escaping.
  void OnInit(int serialId, const std::string& assetName, UIGroup* group, bool pauseCovered, bool isNewInstance,
              const UserData& userData);
  void OnRecycle();
  void OnOpen(const UserData& userData);
  void OnClose(bool isShutdown, const UserData& userData);
  void OnPause();
  void OnResume();
  void OnCover();
  void OnReveal();
  void OnRefocus(const UserData& userData);
  void OnUpdate(float elapsed, float realElapsed);
  void OnDepthChanged(int uiGroupDepth, int depthInUIGroup);

 private:
  int serialId_ = 0;
  std::string assetName_;
  UIGroup* group_ = nullptr;
  int depthInGroup_ = 0;
  bool pauseCovered_ = false;
  UIFormLogic* logic_ = nullptr;
};

}  // namespace fw
