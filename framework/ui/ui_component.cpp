#include "framework/ui/ui_component.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

namespace fw {

std::string AssetFileStem(const std::string& assetName) {
  size_t slash = assetName.find_last_of('/');
  std::string file = slash == std::string::npos ? assetName : assetName.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// ---- default helper ---------------------------------------------------------------------------

eng::GameObject* DefaultUIFormHelper::InstantiateUIForm(const std::shared_ptr<eng::Asset>& asset,
                                                        const std::string& assetName, eng::Transform* parent) {
  auto prefab = std::dynamic_pointer_cast<eng::Prefab>(asset);
  if (!prefab) {
    eng::Log::Error("UI form asset '" + assetName + "' is not a prefab");
    return nullptr;
  }
  eng::GameObject* go = eng::Instantiate(prefab.get(), parent);
  if (go) go->set_name(AssetFileStem(assetName) + "(Clone)");
  return go;
}

UIForm* DefaultUIFormHelper::CreateUIForm(eng::GameObject* instance, UIGroup& group, const UserData&) {
  if (!instance) return nullptr;
  if (UIGroupHelperBase* h = group.helper()) instance->SetParent(h->gameObject(), false);
  return instance->GetOrAddComponent<UIForm>();
}

void DefaultUIFormHelper::ReleaseUIForm(const std::shared_ptr<eng::Asset>& asset, eng::GameObject* instance) {
  AssetLoader().UnloadAsset(asset);
  if (instance) eng::Destroy(instance);
}

// ---- component ----------------------------------------------------------------------------------

UIComponent::UIComponent()
    : helper_(std::make_unique<DefaultUIFormHelper>()),
      pool_(std::make_unique<ObjectPool<InstanceObject>>("UI Instance Pool", false, 60.0f, 16, 60.0f, 0)) {}

UIComponent::~UIComponent() {
  // Engine teardown may skip the shutdown hook when the object dies with the world.
  if (pool_) pool_->Shutdown();
}

void UIComponent::OnFrameworkInit() {}

eng::GameObject* UIComponent::instanceRoot() {
  if (!instanceRoot_) {
    eng::GameObject* root = eng::GameObject::Create("UI Form Instances", gameObject() ? gameObject()->transform() : nullptr);
    instanceRoot_.reset(root);
  }
  return instanceRoot_.get();
}

void UIComponent::set_instanceRoot(eng::GameObject* root) { instanceRoot_.reset(root); }

void UIComponent::SetUIFormHelper(std::unique_ptr<IUIFormHelper> helper) {
  if (!helper) {
    eng::Log::Error("UI form helper is invalid");
    return;
  }
  if (pool_->count() > 0) {
    eng::Log::Error("The UI form helper can not change while instances exist");
    return;
  }
  helper_ = std::move(helper);
}

float UIComponent::instanceAutoReleaseInterval() const { return pool_->autoReleaseInterval(); }
void UIComponent::set_instanceAutoReleaseInterval(float s) { pool_->set_autoReleaseInterval(s); }
int UIComponent::instanceCapacity() const { return pool_->capacity(); }
void UIComponent::set_instanceCapacity(int c) { pool_->set_capacity(c); }
float UIComponent::instanceExpireTime() const { return pool_->expireTime(); }
void UIComponent::set_instanceExpireTime(float s) { pool_->set_expireTime(s); }
int UIComponent::instanceCount() const { return pool_->count(); }
void UIComponent::ReleaseUnusedInstances() { pool_->ReleaseAllUnused(); }

void UIComponent::SetUIFormInstanceLocked(UIForm* form, bool locked) {
  if (form) pool_->SetLocked(form->gameObject(), locked);
}
void UIComponent::SetUIFormInstancePriority(UIForm* form, int priority) {
  if (form) pool_->SetPriority(form->gameObject(), priority);
}

bool UIComponent::AddUIGroup(const std::string& name, int depth) {
  if (name.empty()) {
    eng::Log::Error("UI group name is invalid.");
    return false;
  }
  if (HasUIGroup(name)) {
    eng::Log::Warning("UI group '" + name + "' already exists.");
    return false;
  }
  eng::GameObject* go = eng::GameObject::Create("UI Group - " + name, instanceRoot()->transform());
  UIGroupHelperBase* helper = groupHelperFactory_ ? groupHelperFactory_(go) : nullptr;
  if (!helper) helper = go->AddComponent<UIGroupHelperBase>();
  groups_.push_back(std::make_unique<UIGroup>(name, depth, helper));
  return true;
}

UIGroup* UIComponent::GetUIGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name() == name) return g.get();
  return nullptr;
}

std::vector<UIGroup*> UIComponent::GetAllUIGroups() const {
  std::vector<UIGroup*> v;
  for (auto& g : groups_) v.push_back(g.get());
  return v;
}

int UIComponent::OpenUIForm(const std::string& assetName, const std::string& groupName, int priority,
                            bool pauseCoveredUIForm, const UserData& userData) {
  int serial = ++serial_;
  Loading req{{serial, assetName, groupName, userData, eng::Time::realtimeSinceStartupAsDouble()}, pauseCoveredUIForm};
  if (isShutdown()) {
    eng::Log::Warning("UI module is shut down; '" + assetName + "' does not open");
    return serial;
  }
  if (assetName.empty()) {
    FireFailure(req, "UI form asset name is invalid.");
    return serial;
  }
  if (!HasUIGroup(groupName)) {
    FireFailure(req, "UI group '" + groupName + "' is not exist.");
    return serial;
  }
  if (InstanceObject* inst = pool_->Spawn(assetName)) {
    // A pooled instance opens on the next frame, like a loaded one.
    pending_.AddPooled(std::move(req), inst);
    return serial;
  }
  pending_.Load(this, std::move(req), priority, &UIComponent::OnAssetLoaded, &UIComponent::FireFailure);
  return serial;
}

void UIComponent::FireFailure(const Loading& req, const std::string& error) {
  std::string msg = "Open UI form failure, asset name '" + req.assetName + "', error message '" + error + "'.";
  eng::Log::Warning(msg);
  auto* e = ReferencePool::Acquire<OpenUIFormFailureEventArgs>();
  e->serialId = req.id;
  e->uiFormAssetName = req.assetName;
  e->uiGroupName = req.groupName;
  e->pauseCoveredUIForm = req.pauseCovered;
  e->errorMessage = error;
  e->userData = req.userData;
  FireEvent(this, e);
}

void UIComponent::OnAssetLoaded(const Loading& req, const std::shared_ptr<eng::Asset>& asset, float duration) {
  UIGroup* group = GetUIGroup(req.groupName);
  eng::GameObject* go = group ? helper_->InstantiateUIForm(asset, req.assetName, group->helper() ? group->helper()->transform() : instanceRoot()->transform()) : nullptr;
  if (!go) {
    AssetLoader().UnloadAsset(asset);
    FireFailure(req, group ? "Can not instantiate UI form." : "UI group '" + req.groupName + "' is not exist.");
    return;
  }
  auto obj = std::make_unique<InstanceObject>(helper_.get(), asset, go);
  obj->Initialize(req.assetName, go, false, instancePriority_);
  InstanceObject* inst = pool_->Register(std::move(obj), true);
  InternalOpen(req, inst, true, duration);
}

void UIComponent::InternalOpen(const Loading& req, InstanceObject* inst, bool isNew, float duration) {
  UIGroup* group = GetUIGroup(req.groupName);
  eng::GameObject* go = inst ? inst->instance() : nullptr;
  UIForm* form = (group && go) ? helper_->CreateUIForm(go, *group, req.userData) : nullptr;
  auto drop = [&] {
    // An instance that can not open is not worth keeping: give it (and its asset) back now.
    if (!inst) return;
    void* target = inst->target();
    pool_->Unspawn(inst);
    pool_->ReleaseObject(target);
  };
  if (!form) {
    drop();
    FireFailure(req, group ? "Can not create UI form in UI form helper." : "UI group '" + req.groupName + "' is not exist.");
    return;
  }
  form->OnInit(req.id, req.assetName, group, req.pauseCovered, isNew, req.userData);
  if (!form->logic()) {
    drop();
    FireFailure(req, "UI form has no form logic.");
    return;
  }
  group->AddUIForm(form);
  form->OnOpen(req.userData);
  group->Refresh();
  auto* e = ReferencePool::Acquire<OpenUIFormSuccessEventArgs>();
  e->uiForm = form;
  e->serialId = req.id;
  e->uiFormAssetName = req.assetName;
  e->uiGroupName = req.groupName;
  e->duration = duration;
  e->userData = req.userData;
  FireEvent(this, e);
}

// A form closed while its prefab loads still counts as loading until the load ends.
bool UIComponent::IsLoadingUIForm(int serialId) const { return pending_.IsPending(serialId, true); }

bool UIComponent::IsLoadingUIForm(const std::string& assetName) const { return pending_.IsPendingAsset(assetName); }

UIForm* UIComponent::GetUIForm(int serialId) const {
  for (auto& g : groups_)
    if (UIForm* f = g->GetUIForm(serialId)) return f;
  return nullptr;
}

UIForm* UIComponent::GetUIForm(const std::string& assetName) const {
  for (auto& g : groups_)
    if (UIForm* f = g->GetUIForm(assetName)) return f;
  return nullptr;
}

std::vector<UIForm*> UIComponent::GetUIForms(const std::string& assetName) const {
  std::vector<UIForm*> v;
  for (auto& g : groups_)
    for (UIForm* f : g->GetUIForms(assetName)) v.push_back(f);
  return v;
}

std::vector<UIForm*> UIComponent::GetAllLoadedUIForms() const {
  std::vector<UIForm*> v;
  for (auto& g : groups_)
    for (UIForm* f : g->GetAllUIForms()) v.push_back(f);
  return v;
}

std::vector<int> UIComponent::GetAllLoadingUIFormSerialIds() const { return pending_.PendingIds(true); }

bool UIComponent::IsValidUIForm(const UIForm* form) const {
  if (!form) return false;
  for (auto& g : groups_)
    if (g->GetUIForm(form->serialId()) == form) return true;
  return false;
}

void UIComponent::CloseUIForm(int serialId, const UserData& userData) {
  if (pending_.CancelLoad(serialId)) return;
  if (auto p = pending_.TakePooled(serialId)) {
    pool_->Unspawn(p->instance);
    return;
  }
  UIForm* form = GetUIForm(serialId);
  if (!form) {
    eng::Log::Warning("Can not find UI form '" + std::to_string(serialId) + "'.");
    return;
  }
  InternalClose(form, false, userData);
}

void UIComponent::CloseUIForm(UIForm* form, const UserData& userData) {
  if (!IsValidUIForm(form)) {
    eng::Log::Warning("UI form is invalid (not open).");
    return;
  }
  InternalClose(form, false, userData);
}

void UIComponent::InternalClose(UIForm* form, bool isShutdown, const UserData& userData) {
  UIGroup* group = form->uiGroup();
  if (!group || !group->RemoveUIForm(form)) {
    eng::Log::Warning("UI form '" + form->uiFormAssetName() + "' is not in its group.");
    return;
  }
  int serial = form->serialId();
  std::string asset = form->uiFormAssetName();
  form->OnClose(isShutdown, userData);
  group->Refresh();
  if (!isShutdown) {
    auto* e = ReferencePool::Acquire<CloseUIFormCompleteEventArgs>();
    e->serialId = serial;
    e->uiFormAssetName = asset;
    e->uiGroupName = group->name();
    e->userData = userData;
    FireEvent(this, e);
  }
  recycleQueue_.emplace_back(form);
}

void UIComponent::CloseAllLoadedUIForms(const UserData& userData) {
  for (UIForm* f : GetAllLoadedUIForms())
    if (IsValidUIForm(f)) InternalClose(f, false, userData);
}

void UIComponent::CloseAllLoadingUIForms() {
  pending_.CancelAll([&](const auto& p) { pool_->Unspawn(p.instance); });
}

void UIComponent::RefocusUIForm(UIForm* form, const UserData& userData) {
  if (!IsValidUIForm(form)) {
    eng::Log::Warning("UI form is invalid (not open).");
    return;
  }
  UIGroup* group = form->uiGroup();
  group->RefocusUIForm(form);
  group->Refresh();
  form->OnRefocus(userData);
}

void UIComponent::OnFrameworkUpdate(float elapsed, float realElapsed) {
  // Closed forms go back to the pool one frame after closing.
  if (!recycleQueue_.empty()) {
    std::vector<eng::Ref<UIForm>> queue;
    queue.swap(recycleQueue_);
    for (auto& ref : queue) {
      UIForm* f = ref.get();
      if (!f) continue;
      f->OnRecycle();
      if (InstanceObject* inst = pool_->FindByTarget(f->gameObject())) pool_->Unspawn(inst);
    }
  }
  // Opens served from the pool, requested in an earlier frame.
  pending_.ServePooled([&](const Loading& req, InstanceObject* inst, float duration) {
    InternalOpen(req, inst, false, duration);
  });
  pool_->Update(elapsed, realElapsed);
  for (size_t i = 0; i < groups_.size(); ++i) groups_[i]->Update(elapsed, realElapsed);
}

void UIComponent::OnFrameworkShutdown() {
  shuttingDown_ = true;
  for (UIForm* f : GetAllLoadedUIForms())
    if (IsValidUIForm(f)) InternalClose(f, true, UserData());
  for (auto& ref : recycleQueue_)
    if (UIForm* f = ref.get()) f->OnRecycle();
  recycleQueue_.clear();
  // The pool's shutdown below releases the instances of pooled opens.
  pending_.CancelAll([](const auto&) {});
  pool_->Shutdown();
}

}  // namespace fw
