// Shared by the prefab reader, writer and Instantiate; not for use outside engine/prefab.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefab/prefab.h"

namespace eng::detail {

// A field of a component (or transform) and the JSON value a prefab gives it.
struct FieldValue {
  const FieldInfo* field;
  const Json* value;
};

struct ComponentSpec {
  const TypeInfo* type;
  std::vector<FieldValue> fields;
};

// Raw (name, value) pairs, matched to fields when built: the target's type is known only then.
struct NamedValues {
  std::vector<std::pair<std::string, const Json*>> values;
  mutable bool warned = false;  // log an unknown name once, not once per instance
};

struct OverrideSpec {
  std::string path;  // object below the nested prefab's root ("" = the root)
  std::optional<bool> active;
  std::optional<int> layer;
  std::optional<std::string> tag;
  std::optional<std::string> name;
  std::string component;  // "" when the entry only changes the object
  int index = 0;
  NamedValues fields;
  mutable bool warned = false;  // log a missing target once, not once per instance
};

struct PrefabNode {
  std::string name = "GameObject";
  bool active = true;
  int layer = 0;
  std::string tag = "Untagged";
  // Nested prefab entries record which of these the file sets.
  bool hasName = false, hasActive = false, hasLayer = false, hasTag = false;

  std::function<Transform*(GameObject*)> addTransform;  // null: keep the plain Transform
  const TypeInfo* transformType = nullptr;
  std::vector<FieldValue> transformFields;
  std::vector<ComponentSpec> components;
  std::vector<PrefabNode> children;

  bool nested = false;
  std::string prefabPath;
  std::shared_ptr<Prefab> prefab;  // null when it could not be loaded (a placeholder is built)
  NamedValues transformOverrides;
  std::vector<OverrideSpec> overrides;

  std::vector<std::unique_ptr<Json>> owned;  // values made while reading (euler angles, dotted keys)
};

/// Adder of a registered Transform subclass; null for "Transform" and unknown names.
const std::function<Transform*(GameObject*)>* FindTransformAdder(const std::string& name);

/// Nested-prefab origin of objects, so a save can write them back as references.
void RecordPrefabLink(GameObject* instanceRoot, const std::string& prefabPath);
const std::string* FindPrefabLink(const GameObject* go);
/// Gives clones the links of their originals.
void CopyPrefabLinks(const CloneContext& map);

/// Builds `prefab` under `parent` with its root inactive; `active` gets the root's own flag.
/// Null (logged) on a nested-prefab cycle.
GameObject* BuildPrefab(const Prefab& prefab, Transform* parent, bool& active);

/// The object pointer that a TypeInfo's field accessors expect.
inline void* FieldsObject(Component* c) { return dynamic_cast<void*>(c); }
inline const void* FieldsObject(const Component* c) { return dynamic_cast<const void*>(c); }

/// Readable class name of a component, for log lines.
std::string ClassName(const Component* c);

}  // namespace eng::detail
