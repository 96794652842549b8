// GameObject: a named node of the scene tree that owns its components and its children.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace eng {

class Scene;

class GameObject : public Object {
 public:
  /// Creates an active object in the active scene (or under `parent`). The object is owned by the
  /// scene tree; free it with Destroy.
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

  Transform* transform() const { return transform_; }
  Scene* scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }
  /// Sets the layer of this object and every descendant.
  void SetLayerRecursively(int l);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  /// Adds a component created elsewhere (prefab loader); takes ownership. Runs Awake/OnEnable if active.
  Component* AddComponentInstance(Component* c);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetOrAddComponent() {
    T* c = GetComponent<T>();
    return c ? c : AddComponent<T>();
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> v;
    GetComponentsInChildren(v, includeInactive);
    return v;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  const std::vector<Component*>& components() const { return components_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  GameObject* GetChild(int i) const { return (i >= 0 && i < childCount()) ? children_[i] : nullptr; }
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  /// Relative path below this object ("A/B/C"); inactive objects included; null when absent.
  GameObject* Find(const std::string& path) const;
  /// Direct child by name.
  GameObject* FindChild(const std::string& name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Path from the scene root, "Root/Child".
  std::string GetPath() const;

  /// Path from a scene root, active objects only ("Builtin/UI/UICamera"); null when absent.
  static GameObject* FindByPath(const std::string& path);
  /// First active object with the tag.
  static GameObject* FindWithTag(const std::string& tag);
  /// First active, enabled component of type T in loaded scenes.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);

  void set_name(std::string n) override { name_ = std::move(n); }

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  friend class Scene;
  explicit GameObject(std::string name);
  ~GameObject() override;

  void UpdateActiveInHierarchy(bool parentActive);
  void ReplaceTransform(Transform* t);
  void RemoveComponent(Component* c);
  bool CollectChildrenComponents(const std::type_info&, std::vector<Component*>&) const;

  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<Component*> components_;  // [0] is the transform
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyingNow_ = false;
  int layer_ = 0;
  std::string tag_ = "Untagged";
};

/// Requests destruction at the end of the frame (children and components with it).
void Destroy(Object* obj);
void Destroy(Object* obj, float delaySeconds);
/// Destroys now: OnDisable/OnDestroy run at once and handles read null on return.
void DestroyImmediate(Object* obj);
/// Keeps a root object alive when scenes are unloaded.
void DontDestroyOnLoad(GameObject* go);

// ---- template definitions --------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  T* c = new T(std::forward<Args>(args)...);
  if constexpr (std::is_base_of_v<Transform, T>) {
    ReplaceTransform(c);
    return c;
  } else {
    AddComponentInstance(c);
    return c;
  }
}

template <class T>
T* GameObject::GetComponent() const {
  for (Component* c : components_)
    if (!c->IsDestroying())
      if (T* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (Component* c : components_)
    if (!c->IsDestroying())
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* ch : children_)
    if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents(out);
  for (GameObject* ch : children_) ch->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* g = this; g; g = g->parent_) {
    if (!includeInactive && !g->activeInHierarchy_) continue;
    if (T* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

template <class T>
T* FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>>::FindFirst(GameObject* go) {
  if constexpr (std::is_base_of_v<Component, T>) return go->GetComponent<T>();
  else return nullptr;
}

}  // namespace eng

#include "engine/scene/scene.h"

namespace eng {
template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  for (Scene* s : World::Current().scenes())
    for (GameObject* r : s->roots())
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
}  // namespace eng
