// Prefabs: JSON descriptions of an object tree (docs/prefab-format.md), loaded as assets from
// ".prefab" files, and Instantiate, which builds or deep-clones a tree.
//
// A clone is built inactive and fully wired first (names, flags, components, fields, references
// inside the tree remapped to the clones); only then is its root activated, so every Awake and
// OnEnable of the clone sees finished siblings and children. Start runs before its first Update.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/asset.h"
#include "engine/math/math.h"
#include "engine/prefab/map_fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

namespace eng {

namespace detail {
struct PrefabNode;
}

class Prefab : public Asset {
 public:
  Prefab();
  ~Prefab() override;

  /// Reads prefab JSON text; null with a log line naming `source` when it is not a JSON object.
  static std::shared_ptr<Prefab> Parse(const std::string& text, const std::string& source);
  static std::shared_ptr<Prefab> FromJson(Json j, const std::string& source);

  const Json& json() const { return json_; }
  /// Name of the root object as written in the file.
  std::string rootName() const;

 private:
  friend struct PrefabBuilder;
  Json json_;
  // Built on the first Instantiate (component types resolved once, unknown ones logged once).
  mutable std::unique_ptr<detail::PrefabNode> compiled_;
};

/// Deep-clones `original` and its subtree. With a parent, local placement is copied unless
/// `worldPositionStays`; without one the clone is a scene root at the original's world placement.
/// The clone's root is named "<name>(Clone)". Null (with a log line) when `original` is null.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
/// Clones the object of `original` and returns the clone's matching component.
template <class T>
T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false)
  requires std::is_base_of_v<Component, T>;

/// Builds a prefab under `parent` (local placement from the file), or at a world position and
/// rotation when given. The root is named "<name>(Clone)". Null (with a log line) for a null prefab.
GameObject* Instantiate(const Prefab* prefab, Transform* parent = nullptr,
                        std::optional<Vector3> position = std::nullopt,
                        std::optional<Quaternion> rotation = std::nullopt);
inline GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr,
                               std::optional<Vector3> position = std::nullopt,
                               std::optional<Quaternion> rotation = std::nullopt) {
  return Instantiate(prefab.get(), parent, position, rotation);
}

struct PrefabSaveOptions {
  /// Leave out fields that equal a fresh component's (smaller files; loads the same).
  bool omitDefaults = true;
  /// Write objects that came from a nested prefab as a reference to it plus overrides, when their
  /// structure still matches that prefab; otherwise (and when false) write them out in full.
  bool keepNestedLinks = true;
};
/// The JSON of `root` and its subtree, in the format Prefab reads. A trailing "(Clone)" is dropped
/// from the root's name. References to objects outside the tree are written as null.
Json SavePrefab(GameObject* root, const PrefabSaveOptions& options = {});
/// Writes SavePrefab to a file atomically. False with a log line on failure.
bool SavePrefabFile(GameObject* root, const std::string& fsPath, const PrefabSaveOptions& options = {});

/// Registers a Transform subclass ("RectTransform") that a prefab's "transform" block may name and
/// that clones must recreate; it replaces the object's plain Transform.
template <class T>
void RegisterTransformType(const std::string& name);

// ---- template definitions ---------------------------------------------------------------------

namespace detail {
GameObject* InstantiateTree(GameObject* original, Transform* parent, bool worldPositionStays, CloneContext* map);
void RegisterTransformAdder(const std::string& name, std::function<Transform*(GameObject*)> add);
}  // namespace detail

template <class T>
T* Instantiate(T* original, Transform* parent, bool worldPositionStays)
  requires std::is_base_of_v<Component, T>
{
  CloneContext map;
  GameObject* go = original ? original->gameObject() : nullptr;
  if (!detail::InstantiateTree(go, parent, worldPositionStays, &map)) return nullptr;
  return dynamic_cast<T*>(map.Remap(original));
}

template <class T>
void RegisterTransformType(const std::string& name) {
  static_assert(std::is_base_of_v<Transform, T>);
  TypeRegistry::Get().RegisterComponent<T>(name);
  detail::RegisterTransformAdder(name, [](GameObject* go) -> Transform* { return go->AddComponent<T>(); });
}

}  // namespace eng
