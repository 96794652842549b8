#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
World* gWorld = nullptr;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene

GameObject* Scene::FindRoot(const std::string& name) const {
  for (GameObject* g : roots_)
    if (!g->IsDestroying() && g->name() == name) return g;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Component

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

void Component::set_name(std::string n) {
  if (gameObject_) gameObject_->set_name(std::move(n));
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroying();
}

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

const std::string& Component::TypeName() const { return GetTypeInfo().name; }

const TypeInfo& Component::GetTypeInfo() const { return TypeOf<Component>(); }

void Component::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyCalled_ || !World::HasCurrent()) return;
  World& w = World::Current();
  if (e) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    if (enabled_ && !onEnableCalled_ && gameObject_->activeInHierarchy()) {
      onEnableCalled_ = true;
      w.OnComponentEnabled(this);
      OnEnable();
    }
  } else if (onEnableCalled_) {
    onEnableCalled_ = false;
    w.OnComponentDisabled(this);
    OnDisable();
  }
}

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(std::string name) { name_ = std::move(name); }

GameObject::~GameObject() {
  for (GameObject* ch : children_) delete ch;
  for (Component* c : components_) delete c;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  World& w = World::Current();
  auto* go = new GameObject(name);
  go->transform_ = new Transform();
  go->transform_->gameObject_ = go;
  go->transform_->awoken_ = true;
  go->components_.push_back(go->transform_);
  if (parent && parent->gameObject()) {
    GameObject* p = parent->gameObject();
    go->parent_ = p;
    go->scene_ = p->scene_;
    p->children_.push_back(go);
    go->activeInHierarchy_ = p->activeInHierarchy_;
  } else {
    Scene* s = w.activeScene();
    go->scene_ = s;
    s->roots_.push_back(go);
    go->activeInHierarchy_ = true;
  }
  return go;
}

Scene* GameObject::scene() const { return scene_; }

namespace {
// Collects objects of a subtree whose active-in-hierarchy flag changes, in pre-order, and sets it.
void CollectActivation(GameObject* go, bool parentActive, std::vector<Ref<GameObject>>& changed,
                       bool (*get)(GameObject*), void (*set)(GameObject*, bool)) {
  bool now = go->activeSelf() && parentActive;
  if (now == get(go)) return;
  set(go, now);
  changed.emplace_back(go);
  for (GameObject* ch : go->children()) CollectActivation(ch, now, changed, get, set);
}
}  // namespace

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  std::vector<Ref<GameObject>> changed;
  CollectActivation(
      this, parentActive, changed, [](GameObject* g) { return g->activeInHierarchy_; },
      [](GameObject* g, bool v) { g->activeInHierarchy_ = v; });
  if (changed.empty() || !World::HasCurrent()) return;
  World& w = World::Current();
  bool nowActive = activeInHierarchy_;
  for (auto& ref : changed) {
    GameObject* g = ref.get();
    if (!g || g->activeInHierarchy_ != nowActive) continue;  // changed again by a hook
    std::vector<Ref<Component>> comps(g->components_.begin(), g->components_.end());
    for (auto& cr : comps) {
      Component* c = cr.get();
      if (!c || c == g->transform_ || c->destroyCalled_) continue;
      if (nowActive) {
        if (!g->activeInHierarchy_) break;
        if (!c->awoken_) {
          c->awoken_ = true;
          c->Awake();
        }
        if (cr.get() && c->enabled_ && !c->onEnableCalled_ && g->activeInHierarchy_) {
          c->onEnableCalled_ = true;
          w.OnComponentEnabled(c);
          c->OnEnable();
        }
      } else {
        if (g->activeInHierarchy_) break;
        if (c->onEnableCalled_) {
          c->onEnableCalled_ = false;
          w.OnComponentDisabled(c);
          c->OnDisable();
        }
        if (cr.get() && w.onComponentStopped) w.onComponentStopped(c);
      }
    }
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::SetLayerRecursively(int l) {
  layer_ = l;
  for (GameObject* ch : children_) ch->SetLayerRecursively(l);
}

Component* GameObject::AddComponentInstance(Component* c) {
  if (auto* t = dynamic_cast<Transform*>(c)) {
    // A transform subclass (RectTransform) replaces the object's transform.
    ReplaceTransform(t);
    return t;
  }
  c->gameObject_ = this;
  components_.push_back(c);
  if (activeInHierarchy_ && World::HasCurrent()) {
    Ref<Component> ref(c);
    c->awoken_ = true;
    c->Awake();
    if (ref && c->enabled_ && !c->onEnableCalled_ && activeInHierarchy_ && !c->destroyCalled_) {
      c->onEnableCalled_ = true;
      World::Current().OnComponentEnabled(c);
      c->OnEnable();
    }
  }
  return c;
}

void GameObject::ReplaceTransform(Transform* t) {
  Transform* old = transform_;
  t->gameObject_ = this;
  t->awoken_ = true;
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->worldDirty_ = true;
  components_[0] = t;
  transform_ = t;
  delete old;
  t->OnReplacedTransform();
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

void GameObject::SetParent(GameObject* np, bool worldPositionStays) {
  if (np == parent_) return;
  for (GameObject* p = np; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent: cannot parent '" + name_ + "' under its own descendant");
      return;
    }
  Vector3 wpos, wscale;
  Quaternion wrot;
  if (worldPositionStays) {
    wpos = transform_->position();
    wrot = transform_->rotation();
    wscale = transform_->lossyScale();
  }
  // Unlink.
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::find(v.begin(), v.end(), this));
  } else if (scene_) {
    auto& v = scene_->roots_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) v.erase(it);
  }
  // Link.
  parent_ = np;
  Scene* newScene = np ? np->scene_ : (scene_ ? scene_ : World::Current().activeScene());
  if (np) {
    np->children_.push_back(this);
  } else {
    newScene->roots_.push_back(this);
  }
  if (newScene != scene_) {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->scene_ = newScene;
      for (GameObject* ch : g->children_) stack.push_back(ch);
    }
  }
  if (worldPositionStays) {
    Transform* pt = np ? np->transform_ : nullptr;
    Quaternion prot = pt ? pt->rotation() : Quaternion::identity();
    Vector3 pscale = pt ? pt->lossyScale() : Vector3::one();
    transform_->localPosition_ = pt ? pt->InverseTransformPoint(wpos) : wpos;
    transform_->localRotation_ = Quaternion::Inverse(prot) * wrot;
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    transform_->localScale_ = {safe(wscale.x, pscale.x), safe(wscale.y, pscale.y), safe(wscale.z, pscale.z)};
  }
  transform_->worldDirty_ = false;
  transform_->MarkDirty();
  transform_->OnParentChanged(worldPositionStays);
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& c : comps)
    if (c) c->OnTransformParentChanged();
  UpdateActiveInHierarchy(np ? np->activeInHierarchy_ : true);
}

GameObject* GameObject::FindChild(const std::string& n) const {
  for (GameObject* ch : children_)
    if (ch->name_ == n && !ch->IsDestroying()) return ch;
  return nullptr;
}

GameObject* GameObject::Find(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) cur = cur->FindChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

int GameObject::GetSiblingIndex() const {
  const auto& v = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? 0 : int(it - v.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& v = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find(v.begin(), v.end(), this);
  if (it == v.end()) return;
  v.erase(it);
  index = std::clamp(index, 0, int(v.size()));
  v.insert(v.begin() + index, this);
}

std::string GameObject::GetPath() const {
  std::string p = name_;
  for (GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
  return p;
}

GameObject* GameObject::FindByPath(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p[0] == '/') p = p.substr(1);
  size_t slash = p.find('/');
  std::string first = p.substr(0, slash);
  for (Scene* s : World::Current().scenes()) {
    for (GameObject* r : s->roots()) {
      if (r->name() != first || r->IsDestroying() || !r->activeInHierarchy()) continue;
      GameObject* g = slash == std::string::npos ? r : r->Find(p.substr(slash + 1));
      if (g && g->activeInHierarchy()) return g;
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  std::vector<GameObject*> stack;
  for (Scene* s : World::Current().scenes())
    for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeInHierarchy() || g->IsDestroying()) continue;
    if (g->tag_ == tag) return g;
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Destroy

void Destroy(Object* obj) { Destroy(obj, 0.0f); }

void Destroy(Object* obj, float delaySeconds) {
  if (!obj || !World::HasCurrent()) return;
  World::Current().RequestDestroy(obj, delaySeconds);
}

void DestroyImmediate(Object* obj) {
  if (!obj || !World::HasCurrent()) return;
  World::Current().DestroyNow(obj);
}

void DontDestroyOnLoad(GameObject* go) {
  if (go && World::HasCurrent()) World::Current().KeepAcrossScenes(go);
}

// ---------------------------------------------------------------------------------------------
// World

World::World() {
  gWorld = this;
  active_ = CreateScene("Main");
}

World::~World() {
  DestroyAll();
  for (Scene* s : scenes_) delete s;
  scenes_.clear();
  if (gWorld == this) gWorld = nullptr;
}

World& World::Current() { return *gWorld; }
bool World::HasCurrent() { return gWorld != nullptr; }

Scene* World::CreateScene(const std::string& name) {
  auto* s = new Scene(name);
  scenes_.push_back(s);
  return s;
}

Scene* World::persistentScene() {
  if (!persistent_) persistent_ = CreateScene("DontDestroyOnLoad");
  return persistent_;
}

Scene* World::FindScene(const std::string& name) const {
  for (Scene* s : scenes_)
    if (s->name() == name) return s;
  return nullptr;
}

void World::KeepAcrossScenes(GameObject* go) {
  while (go->parent_) go = go->parent_;
  Scene* ps = persistentScene();
  if (go->scene_ == ps) return;
  if (go->scene_) {
    auto& roots = go->scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), go);
    if (it != roots.end()) roots.erase(it);
  }
  ps->roots_.push_back(go);
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = ps;
    for (GameObject* ch : g->children_) stack.push_back(ch);
  }
}

void World::UnloadScene(Scene* s) {
  if (!s || s == persistent_) return;
  std::vector<GameObject*> roots = s->roots_;
  for (GameObject* r : roots) DestroyNow(r);
  scenes_.erase(std::remove(scenes_.begin(), scenes_.end(), s), scenes_.end());
  if (active_ == s) active_ = scenes_.empty() ? CreateScene("Main") : scenes_.front();
  if (active_ == persistent_) {
    for (Scene* o : scenes_)
      if (o != persistent_) active_ = o;
    if (active_ == persistent_) active_ = CreateScene("Main");
  }
  delete s;
}

void World::OnComponentEnabled(Component* c) {
  c->activeIndex_ = int(active_list_.size());
  active_list_.push_back(c);
  ++activeCount_;
  if (!c->started_) startQueue_.push_back(c);
}

void World::OnComponentDisabled(Component* c) {
  if (c->activeIndex_ >= 0 && c->activeIndex_ < int(active_list_.size()) && active_list_[c->activeIndex_] == c) {
    active_list_[c->activeIndex_] = nullptr;
    needsCompact_ = true;
    --activeCount_;
  }
  c->activeIndex_ = -1;
  std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
}

void World::Compact() {
  if (!needsCompact_ || iterating_) return;
  size_t j = 0;
  for (size_t i = 0; i < active_list_.size(); ++i) {
    if (Component* c = active_list_[i]) {
      c->activeIndex_ = int(j);
      active_list_[j++] = c;
    }
  }
  active_list_.resize(j);
  needsCompact_ = false;
}

template <class F>
void World::ForEachActive(F&& f) {
  ++iterating_;
  for (size_t i = 0; i < active_list_.size(); ++i) {
    Component* c = active_list_[i];
    if (c && c->started_) f(c);
  }
  --iterating_;
  Compact();
}

void World::RunPendingStarts() {
  for (int pass = 0; pass < 8 && !startQueue_.empty(); ++pass) {
    std::vector<Component*> q;
    q.swap(startQueue_);
    for (Component* c : q) {
      if (!c || c->started_ || !c->onEnableCalled_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::RunFixedUpdate() {
  ForEachActive([](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdate() {
  ForEachActive([](Component* c) { c->Update(); });
}
void World::RunLateUpdate() {
  ForEachActive([](Component* c) { c->LateUpdate(); });
}
void World::BroadcastPause(bool paused) {
  ForEachActive([paused](Component* c) { c->OnApplicationPause(paused); });
}
void World::BroadcastFocus(bool focused) {
  ForEachActive([focused](Component* c) { c->OnApplicationFocus(focused); });
}
void World::BroadcastQuit() {
  ForEachActive([](Component* c) { c->OnApplicationQuit(); });
}

void World::RequestDestroy(Object* o, float at) {
  if (o->IsDestroying()) return;
  if (at <= 0) o->MarkDestroying();
  destroyQueue_.push_back({o, at, o->life()});
}

void World::ProcessDestroyQueue(float now) {
  if (destroyQueue_.empty()) return;
  std::vector<PendingDestroy> q;
  q.swap(destroyQueue_);
  for (auto& d : q) {
    if (!d.life->object) continue;
    if (d.at > 0) {
      // Delayed: convert the delay into an absolute time on first sight.
      d.at = -(now + d.at);
      destroyQueue_.push_back(d);
      continue;
    }
    if (d.at < 0 && -d.at > now) {
      destroyQueue_.push_back(d);
      continue;
    }
    DestroyNow(d.obj);
  }
}

void World::DestroyNow(Object* o) {
  if (!o || !o->life()->object) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    DestroyGameObjectNow(go);
    return;
  }
  auto* c = dynamic_cast<Component*>(o);
  if (!c) {
    Log::Warning("Destroy: object is neither a GameObject nor a Component");
    return;
  }
  if (c->destroyCalled_) return;
  GameObject* go = c->gameObject_;
  if (go && c == go->transform_) {
    DestroyGameObjectNow(go);
    return;
  }
  c->destroyCalled_ = true;
  c->MarkDestroying();
  if (c->onEnableCalled_) {
    c->onEnableCalled_ = false;
    OnComponentDisabled(c);
    c->OnDisable();
  }
  if (onComponentStopped) onComponentStopped(c);
  if (c->awoken_) c->OnDestroy();
  if (go) go->RemoveComponent(c);
  delete c;
}

void World::DestroyGameObjectNow(GameObject* go) {
  if (go->destroyingNow_) return;
  go->destroyingNow_ = true;
  go->MarkDestroying();
  // Collect the subtree in pre-order.
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    all.push_back(g);
    g->destroyingNow_ = true;
    g->MarkDestroying();
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
  }
  for (GameObject* g : all)
    for (Component* c : g->components_) {
      if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        OnComponentDisabled(c);
        c->OnDisable();
      }
    }
  for (GameObject* g : all)
    for (Component* c : g->components_) {
      c->MarkDestroying();
      if (onComponentStopped) onComponentStopped(c);
      if (c->awoken_ && !c->destroyCalled_ && c != g->transform_) {
        c->destroyCalled_ = true;
        c->OnDestroy();
      }
      c->destroyCalled_ = true;
    }
  // Unlink from parent or scene, then free the subtree.
  if (go->parent_) {
    auto& v = go->parent_->children_;
    auto it = std::find(v.begin(), v.end(), go);
    if (it != v.end()) v.erase(it);
  } else if (go->scene_) {
    auto& v = go->scene_->roots_;
    auto it = std::find(v.begin(), v.end(), go);
    if (it != v.end()) v.erase(it);
  }
  delete go;
}

void World::DestroyAll() {
  for (Scene* s : scenes_) {
    std::vector<GameObject*> roots = s->roots_;
    for (GameObject* r : roots) DestroyNow(r);
  }
  destroyQueue_.clear();
  startQueue_.clear();
  active_list_.clear();
  activeCount_ = 0;
}

}  // namespace eng
