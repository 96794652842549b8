// UIComponent: forms opened by asset path into named groups, loaded in a later frame, pooled for
// reuse, and ticked once per frame.
//
//   int id = ui->OpenUIForm("Assets/GameMain/VYQResources/UI/Home.prefab", "Default", 0, false, userData);
//   // later: OpenUIFormSuccessEventArgs (serialId == id) or OpenUIFormFailureEventArgs
//
// A form's instance (the instantiated prefab) goes back to the instance pool when the form closes,
// and the next open of the same asset reuses it (OnInit runs once per instance). Instances unused
// for instanceExpireTime seconds, or over instanceCapacity, are released by the pool's automatic
// release (every instanceAutoReleaseInterval seconds): the object is destroyed and the prefab's
// reference given back to the asset loader. A form closed while loading never opens (no event).
// Instance names are the asset's file name plus "(Clone)".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/game_object.h"
#include "framework/base/framework_component.h"
#include "framework/base/pending_loads.h"
#include "framework/base/user_data.h"
#include "framework/ui/ui_form.h"
#include "framework/ui/ui_form_logic.h"
#include "framework/ui/ui_group.h"

namespace fw {

/// Makes and frees form instances. The default instantiates a prefab asset.
class IUIFormHelper {
 public:
  virtual ~IUIFormHelper() = default;
  /// An inactive-or-active object tree for the loaded asset, or null.
  virtual eng::GameObject* InstantiateUIForm(const std::shared_ptr<eng::Asset>& asset, const std::string& assetName,
                                             eng::Transform* parent) = 0;
  /// Puts the instance into the group (re-parenting) and returns its UIForm, or null.
  virtual UIForm* CreateUIForm(eng::GameObject* instance, UIGroup& group, const UserData& userData) = 0;
  /// Destroys the instance and gives the asset's reference back.
  virtual void ReleaseUIForm(const std::shared_ptr<eng::Asset>& asset, eng::GameObject* instance) = 0;
};

class DefaultUIFormHelper : public IUIFormHelper {
 public:
  eng::GameObject* InstantiateUIForm(const std::shared_ptr<eng::Asset>& asset, const std::string& assetName,
                                     eng::Transform* parent) override;
  UIForm* CreateUIForm(eng::GameObject* instance, UIGroup& group, const UserData& userData) override;
  void ReleaseUIForm(const std::shared_ptr<eng::Asset>& asset, eng::GameObject* instance) override;
};

/// "Home" for "Assets/GameMain/VYQResources/UI/Home.prefab".
std::string AssetFileStem(const std::string& assetName);

class UIComponent : public FrameworkComponent {
  ENG_COMPONENT(UIComponent)
 public:
  using GroupHelperFactory = std::function<UIGroupHelperBase*(eng::GameObject* groupObject)>;

  UIComponent();
  ~UIComponent() override;
  int Priority() const override { return ModulePriority::UI; }
  void OnFrameworkInit() override;
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  // ---- set-up --------------------------------------------------------------------------------
  /// Object under which group objects (and the forms in them) live; made under the framework
  /// object as "UI Form Instances" when not set before the first group is added.
  eng::GameObject* instanceRoot();
  void set_instanceRoot(eng::GameObject* root);
  void SetUIFormHelper(std::unique_ptr<IUIFormHelper> helper);
  /// Makes the helper of each new group (default: UIGroupHelperBase on the group's object).
  void SetUIGroupHelperFactory(GroupHelperFactory factory) { groupHelperFactory_ = std::move(factory); }

  float instanceAutoReleaseInterval() const;
  void set_instanceAutoReleaseInterval(float seconds);
  int instanceCapacity() const;
  void set_instanceCapacity(int count);
  float instanceExpireTime() const;
  void set_instanceExpireTime(float seconds);
  int instancePriority() const { return instancePriority_; }
  void set_instancePriority(int p) { instancePriority_ = p; }
  /// Pooled instances (open ones and unused ones).
  int instanceCount() const;
  /// Releases every unused pooled instance now.
  void ReleaseUnusedInstances();
  /// Keeps an instance in the pool whatever the capacity / expiry.
  void SetUIFormInstanceLocked(UIForm* form, bool locked);
  void SetUIFormInstancePriority(UIForm* form, int priority);

  // ---- groups ------------------------------------------------------------------------------------
  /// False (logged) when the name is empty or taken.
  bool AddUIGroup(const std::string& name, int depth = 0);
  bool HasUIGroup(const std::string& name) const { return GetUIGroup(name) != nullptr; }
  UIGroup* GetUIGroup(const std::string& name) const;
  std::vector<UIGroup*> GetAllUIGroups() const;
  int uiGroupCount() const { return int(groups_.size()); }

  // ---- forms -------------------------------------------------------------------------------------
  /// Returns the new serial id (never 0). Exactly one open success or failure event follows in a
  /// later frame, unless the form is closed while loading.
  int OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int priority = 0,
                 bool pauseCoveredUIForm = false, const UserData& userData = {});
  bool IsLoadingUIForm(int serialId) const;
  bool IsLoadingUIForm(const std::string& uiFormAssetName) const;
  bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
  bool HasUIForm(const std::string& uiFormAssetName) const { return GetUIForm(uiFormAssetName) != nullptr; }
  UIForm* GetUIForm(int serialId) const;
  /// The first open form of that asset (groups in creation order, top first).
  UIForm* GetUIForm(const std::string& uiFormAssetName) const;
  std::vector<UIForm*> GetUIForms(const std::string& uiFormAssetName) const;
  std::vector<UIForm*> GetAllLoadedUIForms() const;
  std::vector<int> GetAllLoadingUIFormSerialIds() const;
  /// The form is open (known to one of the groups).
  bool IsValidUIForm(const UIForm* form) const;

  /// Closes an open form, or cancels a loading one. Unknown ids are logged.
  void CloseUIForm(int serialId, const UserData& userData = {});
  void CloseUIForm(UIForm* form, const UserData& userData = {});
  void CloseAllLoadedUIForms(const UserData& userData = {});
  void CloseAllLoadingUIForms();
  /// Brings an open form to the top of its group (OnRefocus).
  void RefocusUIForm(UIForm* form, const UserData& userData = {});

 private:
  // One pooled form instance: the object tree and the asset reference it was made from.
  using InstanceObject = PrefabInstanceObject<IUIFormHelper, &IUIFormHelper::ReleaseUIForm>;
  struct Loading : PendingRequest {  // id: the serial id
    bool pauseCovered;
  };
  void OnAssetLoaded(const Loading& req, const std::shared_ptr<eng::Asset>& asset, float duration);
  void InternalOpen(const Loading& req, InstanceObject* instance, bool isNew, float duration);
  void InternalClose(UIForm* form, bool isShutdown, const UserData& userData);
  void FireFailure(const Loading& req, const std::string& error);
  ObjectPool<InstanceObject>* pool() const { return pool_.get(); }

  eng::Ref<eng::GameObject> instanceRoot_;
  std::unique_ptr<IUIFormHelper> helper_;
  GroupHelperFactory groupHelperFactory_;
  std::vector<std::unique_ptr<UIGroup>> groups_;
  std::unique_ptr<ObjectPool<InstanceObject>> pool_;
  PendingLoads<Loading, InstanceObject> pending_;
  std::vector<eng::Ref<UIForm>> recycleQueue_;
  std::vector<UIForm*> scratch_;
  int serial_ = 0;
  int instancePriority_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace fw
