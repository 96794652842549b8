// Writes a scene subtree as prefab JSON.
#include <typeindex>
#include <unordered_map>

#include "engine/assets/write_file.h"
#include "engine/core/log.h"
#include "engine/prefab/internal/prefab_internal.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/layers.h"

namespace eng {

namespace {

using detail::FieldsObject;

// Besides the values, the actual class of the fresh component is kept, so that ComponentJson can
// tell a subclass that merely reports its base's type.
struct Defaults {
  Json fields;
  std::type_index cls;
};

// Field values of a fresh component of each type, made once on a throwaway inactive object (no
// hooks run), so saving can leave out what a load would give anyway.
const Defaults* DefaultsOf(const TypeInfo& ti) {
  // Pointers to cached entries are handed out. They survive later inserts because unordered_map
  // does not move its elements.
  static auto* cache = new std::unordered_map<const TypeInfo*, Defaults>();
  if (auto it = cache->find(&ti); it != cache->end()) return &it->second;
  GameObject* tmp = GameObject::Create("(defaults)");
  tmp->SetActive(false);
  Component* c = nullptr;
  if (&ti == &TypeOf<Transform>()) c = tmp->transform();
  else if (const auto* add = detail::FindTransformAdder(ti.name)) c = (*add)(tmp);
  else if (ti.createComponent) c = tmp->AddComponentInstance(ti.createComponent());
  // Stays null when the type offers no way to create a component. Nothing is cached then, and the
  // caller writes its fields without leaving out defaults.
  const Defaults* out = nullptr;
  if (c) {
    SaveContext ctx;
    ctx.root = tmp;
    Json j = Json::object();
    WriteFields(ti, FieldsObject(c), j, ctx);
    const Component& ref = *c;
    out = &cache->emplace(&ti, Defaults{std::move(j), std::type_index(typeid(ref))}).first->second;
  }
  DestroyImmediate(tmp);
  return out;
}

// Removes one suffix: "Orc(Clone)" gives "Orc" and "Orc(Clone)(Clone)" gives "Orc(Clone)".
std::string StripClone(const std::string& n) {
  static const std::string suffix = "(Clone)";
  if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
    return n.substr(0, n.size() - suffix.size());
  return n;
}

// A layer without a name is written as its number, which the prefab reader accepts for 0 to 31.
Json LayerJson(int layer) {
  std::string n = Layers::LayerToName(layer);
  return n.empty() ? Json(layer) : Json(n);
}

int IndexOfType(const Component* c) { return detail::ComponentIndexOfType(c); }

// Walks the live tree and writes each object either in full or, for a nested prefab, as a
// reference with its differences. All output goes through outer_, so references are written
// relative to the saved root.
class Saver {
 public:
  Saver(GameObject* root, const PrefabSaveOptions& o) : opt_(o) { outer_.root = root; }

  Json Node(GameObject* go, bool isRoot) {
    // The saved root is written in full even when it has a link of its own; only objects below it
    // are tried as references.
    if (!isRoot && opt_.keepNestedLinks)
      if (auto j = NestedLink(go)) return std::move(*j);
    Json j = Json::object();
    j["name"] = isRoot ? StripClone(go->name()) : go->name();
    // Active, layer 0 and "Untagged" are what the reader assumes for a missing key, so they are
    // left out.
    if (!go->activeSelf()) j["active"] = false;
    if (go->layer() != 0) j["layer"] = LayerJson(go->layer());
    if (go->tag() != "Untagged") j["tag"] = go->tag();

    Transform* t = go->transform();
    if (auto tj = ComponentJson(t)) {
      // Done after the defaults were removed, since an anchored position equal to the default
      // would otherwise be missing from the file.
      KeepAnchoredPosition(t, *tj, true);
      if (t->TypeName() != "Transform") (*tj)["type"] = t->TypeName();
      if (!tj->empty()) j["transform"] = std::move(*tj);
    }
    Json comps = Json::array();
    const auto& cs = go->components();
    // Index 0 is the transform, which was written above in its own block.
    for (size_t i = 1; i < cs.size(); ++i) {
      if (cs[i]->IsDestroying()) continue;
      if (auto cj = ComponentJson(cs[i])) {
        (*cj)["type"] = cs[i]->TypeName();
        comps.push_back(std::move(*cj));
      }
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json children = Json::array();
    for (GameObject* ch : go->children())
      if (!ch->IsDestroying()) children.push_back(Node(ch, false));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
  }

 private:
  // Fields of a component; null (logged) when its type cannot be written.
  std::optional<Json> ComponentJson(Component* c) {
    const TypeInfo& ti = c->GetTypeInfo();
    // Without a registered name the file could not say which type to create on load.
    if (ti.name.empty()) {
      Log::Warning("SavePrefab: " + detail::ClassName(c) + " on '" + c->gameObject()->GetPath() +
                   "' is not a registered component type (not saved)");
      return std::nullopt;
    }
    const Defaults* d = DefaultsOf(ti);
    const Component& ref = *c;
    // A subclass that inherits GetTypeInfo from a registered base would be loaded back as that
    // base, losing its class, so it is skipped with a message.
    if (d && d->cls != std::type_index(typeid(ref))) {
      Log::Warning("SavePrefab: " + detail::ClassName(c) + " on '" + c->gameObject()->GetPath() +
                   "' reports the type of its base " + ti.name + " (not saved)");
      return std::nullopt;
    }
    Json j = Json::object();
    WriteFields(ti, FieldsObject(c), j, outer_);
    // Compared per top-level field: a struct with one changed member is kept whole.
    if (opt_.omitDefaults && d)
      for (auto it = d->fields.begin(); it != d->fields.end(); ++it)
        if (auto f = j.find(it.key()); f != j.end() && *f == it.value()) j.erase(f);
    return j;
  }

  // Both trees must agree in child names, child order, component types and component order.
  // DiffTree pairs them purely by index afterwards, so anything let through here must have equal
  // counts at each level. The root's name may differ because it is written separately.
  static bool SameShape(const GameObject* a, const GameObject* b, bool isRoot) {
    if (!isRoot && a->name() != b->name()) return false;
    std::vector<const Component*> ca, cb;
    for (auto* c : a->components())
      if (!c->IsDestroying()) ca.push_back(c);
    for (auto* c : b->components())
      if (!c->IsDestroying()) cb.push_back(c);
    if (ca.size() != cb.size()) return false;
    for (size_t i = 0; i < ca.size(); ++i)
      if (&ca[i]->GetTypeInfo() != &cb[i]->GetTypeInfo()) return false;
    std::vector<const GameObject*> ka, kb;
    for (auto* g : a->children())
      if (!g->IsDestroying()) ka.push_back(g);
    for (auto* g : b->children())
      if (!g->IsDestroying()) kb.push_back(g);
    if (ka.size() != kb.size()) return false;
    for (size_t i = 0; i < ka.size(); ++i)
      if (!SameShape(ka[i], kb[i], false)) return false;
    return true;
  }

  // A rect's local position is derived from its anchored position and the parent's rect at the
  // time, and a new rect starts from the position its object had: only a written anchoredPosition
  // (read last) puts it back in place, even when it is 0,0.
  void KeepAnchoredPosition(Transform* t, Json& j, bool always) {
    const FieldInfo* ap = t->GetTypeInfo().FindField("anchoredPosition");
    // For a difference against a prefab, always is false, and the anchored position is added only
    // when localPosition was itself found to differ.
    if (!ap || j.contains("anchoredPosition") || (!always && !j.contains("localPosition"))) return;
    ap->write(FieldsObject(t), j["anchoredPosition"], outer_);
  }

  // Fields of `a` that differ from the same component `b` of a fresh instance, written with paths
  // from the saved root.
  Json DiffFields(Component* a, Component* b, GameObject* aRoot, GameObject* bRoot) {
    Json out = Json::object();
    const TypeInfo& ti = a->GetTypeInfo();
    // Each side is written relative to its own root, so a reference to the same child inside both
    // instances gives equal values and is not taken for a change.
    SaveContext ca, cb;
    ca.root = aRoot;
    cb.root = bRoot;
    const void* oa = FieldsObject(a);
    const void* ob = FieldsObject(b);
    for (auto& f : ti.fields) {
      Json va, vb;
      f.write(oa, va, ca);
      f.write(ob, vb, cb);
      // The comparison values are relative to the instance, so the value that goes into the file
      // is written again relative to the saved root.
      Json vo;
      f.write(oa, vo, outer_);
      // A reference out of the instance reads as null inside it, yet differs from a null one.
      if (va != vb || (va.is_null() && !vo.is_null())) out[f.name] = std::move(vo);
    }
    return out;
  }

  void DiffTree(GameObject* a, GameObject* b, const std::string& path, Json& out, GameObject* aRoot,
                GameObject* bRoot, bool isRoot) {
    // The nested root's own flags are handled in NestedLink, where they become keys of the
    // reference entry instead of an override.
    if (!isRoot) {
      Json e = Json::object();
      if (a->activeSelf() != b->activeSelf()) e["active"] = a->activeSelf();
      if (a->layer() != b->layer()) e["layer"] = LayerJson(a->layer());
      if (a->tag() != b->tag()) e["tag"] = a->tag();
      if (!e.empty()) {
        e["path"] = path;
        out.push_back(std::move(e));
      }
    }
    std::vector<Component*> ca, cb;
    for (auto* c : a->components())
      if (!c->IsDestroying()) ca.push_back(c);
    for (auto* c : b->components())
      if (!c->IsDestroying()) cb.push_back(c);
    // The root's transform goes into the reference's "transform" block, so it is skipped. For
    // descendants it is compared like any other component.
    for (size_t i = isRoot ? 1 : 0; i < ca.size(); ++i) {
      Json f = DiffFields(ca[i], cb[i], aRoot, bRoot);
      if (f.empty()) continue;
      Json e = Json::object();
      e["path"] = path;
      e["component"] = ca[i]->TypeName();
      // Tells several components of one type on an object apart. The first has index 0, which is
      // not written.
      if (int idx = IndexOfType(ca[i]); idx > 0) e["index"] = idx;
      e["fields"] = std::move(f);
      out.push_back(std::move(e));
    }
    std::vector<GameObject*> ka, kb;
    for (auto* g : a->children())
      if (!g->IsDestroying()) ka.push_back(g);
    for (auto* g : b->children())
      if (!g->IsDestroying()) kb.push_back(g);
    for (size_t i = 0; i < ka.size(); ++i)
      DiffTree(ka[i], kb[i], path.empty() ? ka[i]->name() : path + "/" + ka[i]->name(), out, aRoot, bRoot, false);
  }

  // An object made from a nested prefab, written as a reference plus what differs from a fresh
  // instance; nothing when it has no link or its structure no longer matches the prefab.
  std::optional<Json> NestedLink(GameObject* go) {
    const std::string* link = detail::FindPrefabLink(go);
    if (!link) return std::nullopt;
    // Copied because the pointer refers into the link table, and building the comparison instance
    // below can add entries to that table or prune it.
    std::string path = *link;
    auto src = Assets::Load<Prefab>(path);
    if (!src) return std::nullopt;
    // The fresh instance is built under an inactive holder, so none of its components wake.
    // Destroying the holder removes the instance along with it.
    GameObject* tmp = GameObject::Create("(compare)");
    tmp->SetActive(false);
    bool freshActive = true;
    GameObject* fresh = detail::BuildPrefab(*src, tmp->transform(), freshActive);
    std::optional<Json> result;
    // Overrides can change properties and fields but not add or remove objects or components, so a
    // different shape falls back to writing the object in full.
    if (fresh && SameShape(go, fresh, true)) {
      Json j = Json::object();
      j["prefab"] = path;
      if (go->name() != fresh->name()) j["name"] = go->name();
      // BuildPrefab leaves the fresh root inactive and reports the intended state separately, so
      // the comparison uses freshActive and not the object's own flag.
      if (go->activeSelf() != freshActive) j["active"] = go->activeSelf();
      if (go->layer() != fresh->layer()) j["layer"] = LayerJson(go->layer());
      if (go->tag() != fresh->tag()) j["tag"] = go->tag();
      Json tr = DiffFields(go->transform(), fresh->transform(), go, fresh);
      KeepAnchoredPosition(go->transform(), tr, false);
      if (!tr.empty()) j["transform"] = std::move(tr);
      Json overrides = Json::array();
      // Starts with an empty path, which an override resolves to the nested root; deeper ones are
      // built from child names, such as "Body/Arm".
      DiffTree(go, fresh, "", overrides, go, fresh, true);
      if (!overrides.empty()) j["overrides"] = std::move(overrides);
      result = std::move(j);
    } else if (fresh) {
      Log::Info("SavePrefab: '" + go->GetPath() + "' no longer matches " + path + " (written in full)");
    }
    DestroyImmediate(tmp);
    return result;
  }

  PrefabSaveOptions opt_;
  // Context for everything that reaches the file; its root is the object being saved.
  SaveContext outer_;
};

}  // namespace

Json SavePrefab(GameObject* root, const PrefabSaveOptions& options) {
  if (!root) {
    Log::Error("SavePrefab: the root is null");
    return Json::object();
  }
  Saver s(root, options);
  return s.Node(root, true);
}

bool SavePrefabFile(GameObject* root, const std::string& fsPath, const PrefabSaveOptions& options) {
  // Checked here as well, because SavePrefab returns an empty object for null and that would be
  // written over an existing file.
  if (!root) {
    Log::Error("SavePrefab: the root is null");
    return false;
  }
  return detail::WriteFileAtomic(fsPath, detail::DumpAssetJson(SavePrefab(root, options)));
}

}  // namespace eng
