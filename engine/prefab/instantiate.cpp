// Deep clone of a scene subtree.
#include <cmath>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/prefab/internal/prefab_internal.h"
#include "engine/prefab/prefab.h"

namespace eng {

namespace detail {
namespace {

struct Pair {
  const Component* src;
  Component* dst;
  const TypeInfo* type;
};

// Makes a component of the same class as `c`, or null (logged) when that cannot be done.
Component* CreateLike(const Component* c, const GameObject* where) {
  const TypeInfo& ti = c->GetTypeInfo();
  if (!ti.createComponent) {
    Log::Warning("Instantiate: " + ClassName(c) + " on '" + where->GetPath() +
                 "' is not a registered component type (not cloned)");
    return nullptr;
  }
  Component* n = ti.createComponent();
  const Component& a = *c;
  const Component& b = *n;
  if (typeid(a) != typeid(b)) {
    // The class lacks ENG_COMPONENT, so its reflection is its base's: a clone would be a base.
    Log::Warning("Instantiate: " + ClassName(c) + " on '" + where->GetPath() + "' reports the type of " +
                 ClassName(n) + " (not cloned)");
    delete n;
    return nullptr;
  }
  return n;
}

// `cloneRoot` is skipped: cloning an object under its own descendant puts the clone in the tree
// being copied.
void CloneNode(const GameObject* src, GameObject* dst, const GameObject* cloneRoot, CloneContext& map,
               std::vector<Pair>& pairs) {
  map.map[src] = dst;
  dst->set_layer(src->layer());
  if (src->tag() != dst->tag()) dst->set_tag(src->tag());

  Transform* st = src->transform();
  const std::string& tname = st->TypeName();
  if (tname != "Transform" && !tname.empty()) {
    if (const auto* add = FindTransformAdder(tname)) (*add)(dst);
    else Log::Warning("Instantiate: transform type " + tname + " is not registered (a plain Transform is used)");
  }
  Transform* dt = dst->transform();
  map.map[st] = dt;
  const Transform& sref = *st;
  const Transform& dref = *dt;
  // A transform of another class than the original's copies only what a Transform has.
  pairs.push_back({st, dt, typeid(sref) == typeid(dref) ? &st->GetTypeInfo() : &TypeOf<Transform>()});

  const auto& comps = src->components();
  for (size_t i = 1; i < comps.size(); ++i) {
    const Component* c = comps[i];
    if (c->IsDestroying()) continue;
    Component* n = CreateLike(c, src);
    if (!n) continue;
    dst->AddComponentInstance(n);  // inactive tree: no hooks yet
    map.map[c] = n;
    pairs.push_back({c, n, &c->GetTypeInfo()});
  }
  for (const GameObject* ch : src->children()) {
    if (ch->IsDestroying() || ch == cloneRoot) continue;
    GameObject* d = GameObject::Create(ch->name(), dt);
    if (!ch->activeSelf()) d->SetActive(false);
    CloneNode(ch, d, cloneRoot, map, pairs);
  }
}

}  // namespace

GameObject* InstantiateTree(GameObject* original, Transform* parent, bool worldPositionStays, CloneContext* out) {
  if (!original) {
    Log::Error("Instantiate: the original is null");
    return nullptr;
  }
  if (original->IsDestroying()) {
    Log::Error("Instantiate: '" + original->name() + "' is destroyed");
    return nullptr;
  }
  if (!World::HasCurrent()) {
    Log::Error("Instantiate: no running Engine");
    return nullptr;
  }
  CloneContext local;
  CloneContext& map = out ? *out : local;
  std::vector<Pair> pairs;

  GameObject* root = GameObject::Create(original->name() + "(Clone)", parent);
  root->SetActive(false);  // nothing wakes until the whole tree is wired
  CloneNode(original, root, root, map, pairs);

  for (auto& p : pairs) {
    // The plain-Transform fallback reads and writes through the Transform part of the objects.
    bool plain = p.type == &TypeOf<Transform>();
    const void* s = plain ? static_cast<const void*>(static_cast<const Transform*>(p.src)) : FieldsObject(p.src);
    void* d = plain ? static_cast<void*>(static_cast<Transform*>(p.dst)) : FieldsObject(p.dst);
    CopyFields(*p.type, s, d, map);
  }

  Transform* st = original->transform();
  Transform* rt = root->transform();
  if (!parent || worldPositionStays) {
    Vector3 ls = st->lossyScale();
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    rt->SetPositionAndRotation(st->position(), st->rotation());
    rt->set_localScale({safe(ls.x, ps.x), safe(ls.y, ps.y), safe(ls.z, ps.z)});
  }

  CopyPrefabLinks(map);
  root->SetActive(original->activeSelf());
  return root;
}

}  // namespace detail

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  return detail::InstantiateTree(original, parent, worldPositionStays, nullptr);
}

}  // namespace eng
