/*
 * Turns prefab JSON into live object trees in two stages. The JSON is first compiled into
 * PrefabNode records whose component types and field lists are resolved once per Prefab, with
 * problems logged at that point. Each build then walks those records, creating objects and reading
 * field values under an inactive root, and runs the queued reference fixups once the tree is
 * complete. Nested prefabs recurse through the same build with a context of their own, and their
 * overrides are applied on top of the result. A process-wide table also remembers which prefab
 * each nested object came from, which cloning copies and saving reads.
 */
#include "engine/prefab/prefab.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/prefab/internal/prefab_internal.h"
#include "engine/scene/layers.h"

namespace eng {

namespace detail {

namespace {
// Created on first use and not destroyed, so a registration made during static initialization
// finds it whatever the order of the translation units.
std::unordered_map<std::string, std::function<Transform*(GameObject*)>>& TransformAdders() {
  static auto* m = new std::unordered_map<std::string, std::function<Transform*(GameObject*)>>();
  return *m;
}

// The Ref tells whether the object is still the one that was recorded. The map key is a bare
// address that a later object may be given again.
struct Link {
  Ref<GameObject> object;
  std::string path;
};
struct Links {
  std::unordered_map<const GameObject*, Link> map;
  // Size at which the next insert sweeps out dead entries. It is reset to twice the survivors with
  // a floor of 64, so 100 survivors give 200 and 20 give 64, which keeps the sweep's cost spread
  // over many inserts.
  size_t pruneAt = 64;
};
Links& L() {
  static auto* l = new Links();
  return *l;
}
}  // namespace

void RegisterTransformAdder(const std::string& name, std::function<Transform*(GameObject*)> add) {
  TransformAdders()[name] = std::move(add);
}

// The pointer refers into the table, so registering the same name again changes what it points to.
// Null means the name is not a transform type, which Component and Transform below both rely on.
const std::function<Transform*(GameObject*)>* FindTransformAdder(const std::string& name) {
  auto& m = TransformAdders();
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

void RecordPrefabLink(GameObject* go, const std::string& path) {
  Links& l = L();
  if (l.map.size() >= l.pruneAt) {
    // An entry is dropped when its Ref no longer yields the address it is filed under.
    std::erase_if(l.map, [](auto& kv) { return kv.second.object.get() != kv.first; });
    l.pruneAt = std::max<size_t>(64, l.map.size() * 2);
  }
  l.map[go] = Link{Ref<GameObject>(go), path};
}

const std::string* FindPrefabLink(const GameObject* go) {
  auto& m = L().map;
  auto it = m.find(go);
  if (it == m.end()) return nullptr;
  if (it->second.object.get() != go) {  // a dead object whose address was reused
    m.erase(it);
    return nullptr;
  }
  return &it->second.path;
}

// Gives each clone the link of its original, so a cloned nested instance can still be saved as a
// reference to its prefab.
void CopyPrefabLinks(const CloneContext& map) {
  if (L().map.empty()) return;
  // Links are gathered first and recorded afterwards. RecordPrefabLink may prune and grow the
  // table that FindPrefabLink's result points into, hence the copied strings.
  std::vector<std::pair<GameObject*, std::string>> add;
  for (auto& [orig, clone] : map.map)
    if (auto* g = dynamic_cast<const GameObject*>(orig))
      if (const std::string* p = FindPrefabLink(g)) add.emplace_back(static_cast<GameObject*>(clone), *p);
  for (auto& [g, p] : add) RecordPrefabLink(g, p);
}

// typeid on the dereferenced pointer gives the dynamic class, so this names an unregistered
// subclass too. The demangled buffer comes from malloc and must be freed; when demangling fails
// the raw name is returned and freeing null does nothing.
std::string ClassName(const Component* c) {
  int status = 0;
  const char* raw = typeid(*c).name();
  char* dm = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string s = (status == 0 && dm) ? dm : raw;
  std::free(dm);
  return s;
}

// ---- reading --------------------------------------------------------------------------------

namespace {

// Cuts everything from the first '#', then the directories, then the last extension:
// "ui/menu.prefab#x" gives "menu". A name without a dot is kept whole.
std::string FileStem(const std::string& path) {
  std::string p = path.substr(0, path.find('#'));
  auto slash = p.find_last_of('/');
  if (slash != std::string::npos) p = p.substr(slash + 1);
  auto dot = p.find_last_of('.');
  return dot == std::string::npos ? p : p.substr(0, dot);
}

// Compiles JSON into PrefabNodes. The resulting field values are pointers into the source JSON,
// which therefore has to stay alive and unchanged as long as the nodes do. Values that have to be
// rewritten are put in the node's owned list instead, where each sits behind a unique_ptr and
// keeps its address when the list grows or the node is moved.
class Compiler {
 public:
  // self is the prefab being compiled and is what the cycle check looks for; with null that check
  // is skipped.
  Compiler(std::string source, const Prefab* self) : source_(std::move(source)), self_(self) {}

  void Warn(const std::string& where, const std::string& msg) const {
    Log::Warning(source_ + ": " + (where.empty() ? std::string("root") : "'" + where + "'") + ": " + msg);
  }

  // Reads one object entry; false when it is not an object at all.
  bool Node(const Json& j, PrefabNode& n, const std::string& where) {
    if (!j.is_object()) {
      Warn(where, "an object entry must be a JSON object (skipped)");
      return false;
    }
    // A "prefab" key decides the whole entry: "components" and "children" beside it are not read,
    // and Nested reports them as not allowed.
    if (auto it = j.find("prefab"); it != j.end()) return Nested(j, *it, n, where);

    if (auto it = j.find("name"); it != j.end()) {
      if (it->is_string()) n.name = it->get<std::string>();
      else Warn(where, "\"name\" must be a text");
    }
    ObjectFlags(j, n, where);
    // Path for later messages, built after the name is known: "Body" under "Root" becomes
    // "Root/Body".
    std::string here = where.empty() ? n.name : where + "/" + n.name;
    if (auto it = j.find("transform"); it != j.end()) Transform(*it, n, here);
    else n.transformType = &TypeOf<eng::Transform>();
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) Warn(here, "\"components\" must be a list");
      else
        for (auto& c : *it) Component(c, n, here);
    }
    if (auto it = j.find("children"); it != j.end()) Children(*it, n, here);
    // Unknown keys are reported but do not reject the object, so a misspelled key costs just its
    // own value.
    for (auto it = j.begin(); it != j.end(); ++it) {
      static const char* known[] = {"name", "active", "layer", "tag", "transform", "components", "children"};
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) Warn(here, "unknown key '" + it.key() + "'");
    }
    return true;
  }

 private:
  // The has flags separate "not written" from "written with the default value". A nested prefab
  // needs that difference, since an absent key must leave the inner prefab's own setting alone.
  void ObjectFlags(const Json& j, PrefabNode& n, const std::string& where) {
    if (auto it = j.find("active"); it != j.end()) {
      if (it->is_boolean()) {
        n.active = it->get<bool>();
        n.hasActive = true;
      } else {
        Warn(where, "\"active\" must be true or false");
      }
    }
    if (auto it = j.find("layer"); it != j.end()) {
      if (auto l = Layer(*it, where)) {
        n.layer = *l;
        n.hasLayer = true;
      }
    }
    if (auto it = j.find("tag"); it != j.end()) {
      if (it->is_string()) {
        n.tag = it->get<std::string>();
        n.hasTag = true;
      } else {
        Warn(where, "\"tag\" must be a text");
      }
    }
  }

  // An unknown name yields 0, which counts as a written layer and replaces a nested prefab's own
  // one. A value of the wrong kind or an integer outside 0 to 31 yields nothing, so the layer
  // stays as it was.
  std::optional<int> Layer(const Json& j, const std::string& where) {
    if (j.is_string()) {
      int l = Layers::NameToLayer(j.get<std::string>());
      if (l >= 0) return l;
      Warn(where, "unknown layer '" + j.get<std::string>() + "' (Default used)");
      return 0;
    }
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < 32) return j.get<int>();
    Warn(where, "\"layer\" must be a layer name");
    return std::nullopt;
  }

  // Field values of a reflected type; "localEulerAngles" is accepted for "localRotation".
  void Fields(const Json& j, const TypeInfo& ti, std::vector<FieldValue>& out, PrefabNode& n,
              const std::string& where, const std::string& typeName) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      // The angles are wrapped as {"euler": value} and handed to localRotation, so [0, 90, 0] is
      // read as {"euler": [0, 90, 0]}. A type without localRotation falls through to the ordinary
      // lookup.
      if (it.key() == "localEulerAngles" && ti.FindField("localRotation")) {
        n.owned.push_back(std::make_unique<Json>(Json{{"euler", it.value()}}));
        out.push_back({ti.FindField("localRotation"), n.owned.back().get()});
        continue;
      }
      const FieldInfo* f = ti.FindField(it.key());
      if (!f) {
        Warn(where, "unknown field '" + it.key() + "' of " + typeName + " (ignored)");
        continue;
      }
      out.push_back({f, &it.value()});
    }
  }

  void Transform(const Json& j, PrefabNode& n, const std::string& where) {
    // Set before anything can fail, so the node has a valid type even when the block is rejected.
    n.transformType = &TypeOf<eng::Transform>();
    if (!j.is_object()) {
      Warn(where, "\"transform\" must be an object");
      return;
    }
    std::string typeName = "Transform";
    if (auto t = j.find("type"); t != j.end() && t->is_string() && t->get<std::string>() != "Transform") {
      const std::string& name = t->get_ref<const std::string&>();
      const auto* add = FindTransformAdder(name);
      const TypeInfo* ti = TypeRegistry::Get().Find(name);
      // Both are needed: the adder creates the transform on the object, and the type info resolves
      // its fields. If either is absent the fields are looked up on the plain Transform, and those
      // it lacks are reported as unknown.
      if (add && ti) {
        n.addTransform = *add;
        n.transformType = ti;
        typeName = name;
      } else {
        Warn(where, "unknown transform type '" + name + "' (a plain Transform is used)");
      }
    }
    Fields(j, *n.transformType, n.transformFields, n, where, typeName);
    // A file lists its keys in any order, but a RectTransform's local position is derived from its
    // anchors, pivot and size: read in declared order, so anchoredPosition (declared last) holds.
    std::stable_sort(n.transformFields.begin(), n.transformFields.end(),
                     [&](const FieldValue& a, const FieldValue& b) { return a.field < b.field; });
  }

  void Component(const Json& j, PrefabNode& n, const std::string& where) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      Warn(where, "a component needs a \"type\" (skipped)");
      return;
    }
    const std::string& name = j["type"].get_ref<const std::string&>();
    // A transform type is refused here because an object's transform is set up from its own block,
    // before the components are added.
    if (name == "Transform" || FindTransformAdder(name)) {
      Warn(where, name + " belongs in the \"transform\" block (skipped)");
      return;
    }
    const TypeInfo* ti = TypeRegistry::Get().Find(name);
    if (!ti || !ti->createComponent) {
      Warn(where, "unknown component type '" + name + "' (skipped)");
      return;
    }
    // Only a warning: Fields skips the "type" key, so such a field keeps the value the component
    // was created with.
    if (ti->FindField("type")) Warn(where, name + " reflects a field named \"type\", which prefabs reserve");
    ComponentSpec spec{ti, {}};
    Fields(j, *ti, spec.fields, n, where, name);
    n.components.push_back(std::move(spec));
  }

  void Children(const Json& j, PrefabNode& n, const std::string& where) {
    if (!j.is_array()) {
      Warn(where, "\"children\" must be a list");
      return;
    }
    n.children.reserve(j.size());
    for (auto& c : j) {
      PrefabNode child;
      // A rejected entry adds no child, so the remaining siblings close up and keep their order.
      if (Node(c, child, where)) n.children.push_back(std::move(child));
    }
  }

  // "a.b": 1 becomes "a": {"b": 1}, so one member of a nested struct can be overridden.
  void Values(const Json& j, NamedValues& out, PrefabNode& n, const std::string& where) {
    if (!j.is_object()) {
      Warn(where, "override \"fields\" must be an object");
      return;
    }
    bool dotted = false;
    for (auto it = j.begin(); it != j.end(); ++it) dotted = dotted || it.key().find('.') != std::string::npos;
    const Json* src = &j;
    // Dotted keys are expanded into a new object, since the source JSON is const and shared.
    // "a.b": 1 and "a.c": 2 end up together as "a": {"b": 1, "c": 2}.
    if (dotted) {
      auto expanded = std::make_unique<Json>(Json::object());
      for (auto it = j.begin(); it != j.end(); ++it) {
        Json* cur = expanded.get();
        const std::string& key = it.key();
        size_t start = 0;
        // Walks down one level per dot, leaving the last part for the assignment below. For
        // "a.b.c" it steps into "a", then "b", and the value is stored under "c".
        for (size_t dot; (dot = key.find('.', start)) != std::string::npos; start = dot + 1) {
          Json& next = (*cur)[key.substr(start, dot - start)];
          // A key seen for the first time is null here and becomes an object. A plain value stored
          // earlier under the same name is replaced too.
          if (!next.is_object()) next = Json::object();
          cur = &next;
        }
        (*cur)[key.substr(start)] = it.value();
      }
      n.owned.push_back(std::move(expanded));
      src = n.owned.back().get();
    }
    for (auto it = src->begin(); it != src->end(); ++it) {
      if (it.key() == "type") continue;
      // Names are not checked against a type here, because the target component is known only once
      // the inner prefab is built; ReadNamed resolves them then.
      if (it.key() == "localEulerAngles") {
        n.owned.push_back(std::make_unique<Json>(Json{{"euler", it.value()}}));
        out.values.emplace_back("localRotation", n.owned.back().get());
        continue;
      }
      out.values.emplace_back(it.key(), &it.value());
    }
  }

  bool Nested(const Json& j, const Json& ref, PrefabNode& n, const std::string& where) {
    n.nested = true;
    if (!ref.is_string()) {
      Warn(where, "\"prefab\" must be an asset path");
    } else {
      n.prefabPath = ref.get<std::string>();
      n.prefab = Assets::Load<Prefab>(n.prefabPath);
      if (!n.prefab) Warn(where, "nested prefab '" + n.prefabPath + "' is missing (an empty object stands in)");
    }
    n.name = n.prefab ? n.prefab->rootName() : FileStem(n.prefabPath);
    // A prefab that contains itself cannot be built; holding it would also keep both alive forever.
    if (n.prefab && self_) {
      std::unordered_set<const Prefab*> seen;
      if (n.prefab.get() == self_ || Reaches(*n.prefab, self_, seen)) {
        Log::Error(source_ + ": '" + where + "': nested prefab cycle through '" + n.prefabPath +
                   "' (an empty object stands in)");
        // Dropping the pointer breaks the cycle at this node; the rest of the prefab still
        // compiles and builds.
        n.prefab.reset();
      }
    }
    // Read after the prefab's own name so that it wins. hasName makes the build rename the
    // finished root, which otherwise keeps the name its prefab gave it.
    if (auto it = j.find("name"); it != j.end() && it->is_string()) {
      n.name = it->get<std::string>();
      n.hasName = true;
    }
    ObjectFlags(j, n, where);
    std::string here = where.empty() ? n.name : where + "/" + n.name;
    if (auto it = j.find("transform"); it != j.end()) Values(*it, n.transformOverrides, n, here);
    if (auto it = j.find("overrides"); it != j.end()) {
      if (!it->is_array()) Warn(here, "\"overrides\" must be a list");
      else
        for (auto& o : *it) Override(o, n, here);
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      static const char* known[] = {"prefab", "name", "active", "layer", "tag", "transform", "overrides"};
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) Warn(here, "key '" + it.key() + "' is not allowed on a nested prefab (ignored)");
    }
    return true;
  }

  // Apart from the layer and the fields, a property of the wrong kind is ignored without a message
  // and counts as not written.
  void Override(const Json& j, PrefabNode& n, const std::string& where) {
    if (!j.is_object()) {
      Warn(where, "an override must be an object");
      return;
    }
    OverrideSpec o;
    if (auto it = j.find("path"); it != j.end() && it->is_string()) o.path = it->get<std::string>();
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) o.active = it->get<bool>();
    if (auto it = j.find("layer"); it != j.end()) o.layer = Layer(*it, where);
    if (auto it = j.find("tag"); it != j.end() && it->is_string()) o.tag = it->get<std::string>();
    if (auto it = j.find("name"); it != j.end() && it->is_string()) o.name = it->get<std::string>();
    if (auto it = j.find("component"); it != j.end() && it->is_string()) o.component = it->get<std::string>();
    if (auto it = j.find("index"); it != j.end() && it->is_number_integer()) o.index = it->get<int>();
    if (auto it = j.find("fields"); it != j.end()) {
      if (o.component.empty()) Warn(where, "override \"fields\" need a \"component\"");
      else Values(*it, o.fields, n, where);
    }
    // Entries for one component merge (later values win), so no field is read twice: a second read
    // of a list of references would free the slots the first one queued for resolving.
    if (!o.component.empty())
      for (auto& prev : n.overrides)
        if (prev.path == o.path && prev.component == o.component && prev.index == o.index) {
          for (auto& v : o.fields.values) {
            auto same = std::find_if(prev.fields.values.begin(), prev.fields.values.end(),
                                     [&](auto& p) { return p.first == v.first; });
            if (same == prev.fields.values.end()) {
              prev.fields.values.push_back(v);
            } else if (same->second->is_object() && v.second->is_object()) {
              // Merged into a copy because the earlier value may lie inside the prefab's const
              // JSON. The update is recursive: {"x": 1, "y": 2} followed by {"y": 5} gives {"x":
              // 1, "y": 5}.
              auto merged = std::make_unique<Json>(*same->second);
              merged->update(*v.second, true);
              same->second = merged.get();
              n.owned.push_back(std::move(merged));
            } else {
              same->second = v.second;
            }
          }
          // Properties the later entry leaves out keep the earlier entry's value.
          if (o.active) prev.active = o.active;
          if (o.layer) prev.layer = o.layer;
          if (o.tag) prev.tag = o.tag;
          if (o.name) prev.name = o.name;
          return;
        }
    n.overrides.push_back(std::move(o));
  }

  // Whether `from` nests `target`, directly or through other prefabs.
  static bool Reaches(const Prefab& from, const Prefab* target, std::unordered_set<const Prefab*>& seen) {
    // Each prefab is searched once. This ends the recursion when the nested prefabs form a cycle
    // among themselves that does not include the target.
    if (!seen.insert(&from).second) return false;
    std::vector<const Json*> stack{&from.json()};
    // Objects within one prefab are walked with an explicit stack; recursion happens only on
    // stepping into another prefab.
    while (!stack.empty()) {
      const Json* j = stack.back();
      stack.pop_back();
      if (!j->is_object()) continue;
      if (auto it = j->find("prefab"); it != j->end() && it->is_string()) {
        auto p = Assets::Load<Prefab>(it->get<std::string>());
        if (p && (p.get() == target || Reaches(*p, target, seen))) return true;
      }
      if (auto it = j->find("children"); it != j->end() && it->is_array())
        for (auto& c : *it) stack.push_back(&c);
    }
    return false;
  }

  std::string source_;
  const Prefab* self_;
};

// ---- building ---------------------------------------------------------------------------------

thread_local std::vector<const Prefab*> tBuilding;

// State of one prefab's build. A nested prefab gets a separate one, so its references are resolved
// against its own root and not the outer one.
struct BuildState {
  LoadContext ctx;
  std::string source;
};

void ReadValue(const FieldInfo& f, const Json& v, void* obj, BuildState& st, const std::string& where,
               const std::string& type) {
  // The context names the field, reusing the buffer so reading allocates nothing once warm.
  st.ctx.source.assign(st.source).append(" '").append(where).append("' ").append(type).append(".").append(f.name);
  // A value that cannot be read is logged and skipped, so one bad field does not abandon a
  // half-built tree.
  try {
    f.read(v, obj, st.ctx);
  } catch (const std::exception& e) {
    st.ctx.Warn(e.what());
  }
}

// Applies overrides whose fields could not be resolved at compile time, looking each name up on
// the type of the component actually found.
void ReadNamed(const NamedValues& nv, Component* c, BuildState& st, const std::string& where) {
  const TypeInfo& ti = c->GetTypeInfo();
  void* obj = FieldsObject(c);
  std::vector<FieldValue> fields;
  for (auto& [name, value] : nv.values) {
    const FieldInfo* f = ti.FindField(name);
    if (!f) {
      if (!nv.warned) Log::Warning(st.source + ": '" + where + "': unknown field '" + name + "' of " + ti.name);
      continue;
    }
    fields.push_back({f, value});
  }
  // A transform's in declared order, as for a transform block (fields point into ti.fields).
  if (dynamic_cast<Transform*>(c))
    std::stable_sort(fields.begin(), fields.end(),
                     [](const FieldValue& a, const FieldValue& b) { return a.field < b.field; });
  for (auto& f : fields) ReadValue(*f.field, *f.value, obj, st, where, ti.name);
  // The compiled values are shared by all instances of the prefab, so unknown names are logged for
  // the first one and not repeated for the rest.
  nv.warned = true;
}

// Declared ahead because BuildNode hands nested entries to BuildNested, which comes back here
// through BuildPrefab.
GameObject* BuildNode(const PrefabNode& n, Transform* parent, BuildState& st, bool isRoot, bool& active);

GameObject* BuildNested(const PrefabNode& n, Transform* parent, BuildState& st, bool isRoot, bool& active) {
  // The inner prefab comes back complete, with its own fixups already run, and with its root
  // inactive. Its intended state is returned in active, and the settings below are laid over it.
  GameObject* go = n.prefab ? BuildPrefab(*n.prefab, parent, active) : nullptr;
  bool placeholder = !go;
  if (!go) {
    go = GameObject::Create(n.name, parent);
    go->SetActive(false);
    active = true;
  }
  if (n.hasName) go->set_name(n.name);
  if (n.hasActive) active = n.active;
  if (n.hasLayer) go->set_layer(n.layer);
  if (n.hasTag) go->set_tag(n.tag);
  const std::string where = go->name();
  ReadNamed(n.transformOverrides, go->transform(), st, where);
  for (auto& o : n.overrides) {
    GameObject* target = o.path.empty() ? go : go->Find(o.path);
    if (!target) {
      if (!o.warned) Log::Warning(st.source + ": '" + where + "': override of missing object '" + o.path + "'");
      o.warned = true;
      continue;
    }
    if (o.name) target->set_name(*o.name);
    if (o.layer) target->set_layer(*o.layer);
    if (o.tag) target->set_tag(*o.tag);
    if (o.active) {
      // The nested root's state is passed back to the caller instead of being applied, since
      // activating it here could wake it before the remaining overrides are read.
      if (target == go) active = *o.active;
      else target->SetActive(*o.active);  // the tree is inactive: no hooks run yet
    }
    // An entry without a component only changes the object's own properties.
    if (o.component.empty()) continue;
    Component* c = detail::FindComponentByType(target, o.component, o.index);
    if (!c) {
      if (!o.warned)
        Log::Warning(st.source + ": '" + where + "': override of missing component " + o.component + " on '" +
                     o.path + "'");
      o.warned = true;
      continue;
    }
    ReadNamed(o.fields, c, st, where + (o.path.empty() ? "" : "/" + o.path));
  }
  if (!placeholder && !isRoot) RecordPrefabLink(go, n.prefabPath);
  return go;
}

GameObject* BuildNode(const PrefabNode& n, Transform* parent, BuildState& st, bool isRoot, bool& active) {
  if (n.nested) return BuildNested(n, parent, st, isRoot, active);
  GameObject* go = GameObject::Create(n.name, parent);
  // Reports the wanted state to the caller, which matters for the root: it is switched off below
  // whatever the file says.
  active = n.active;
  // Nothing wakes while the tree is built: the root stays inactive until it is wired.
  if (isRoot || !n.active) go->SetActive(false);
  if (n.layer) go->set_layer(n.layer);
  if (n.tag != "Untagged") go->set_tag(n.tag);
  // Must precede the fetch of the transform, because the adder replaces it and a pointer taken
  // earlier would refer to the old one. Children are parented to the new one as well.
  if (n.addTransform) n.addTransform(go);
  Transform* t = go->transform();
  if (!n.transformFields.empty()) {
    // The field list was resolved for transformType and its readers work on that type's layout, so
    // it may only be used on a transform reporting exactly that type.
    if (&t->GetTypeInfo() == n.transformType) {
      void* obj = FieldsObject(t);
      for (auto& f : n.transformFields) ReadValue(*f.field, *f.value, obj, st, n.name, n.transformType->name);
    } else {
      Log::Warning(st.source + ": '" + n.name + "': transform is a " + t->GetTypeInfo().name + ", not a " +
                   n.transformType->name + " (fields skipped)");
    }
  }
  for (auto& spec : n.components) {
    Component* c = spec.type->createComponent();
    // Attached before its fields are read, so the component already belongs to an object at that
    // time.
    go->AddComponentInstance(c);
    void* obj = FieldsObject(c);
    for (auto& f : spec.fields) ReadValue(*f.field, *f.value, obj, st, n.name, spec.type->name);
  }
  for (auto& child : n.children) {
    bool childActive = true;
    GameObject* ch = BuildNode(child, t, st, false, childActive);
    // An ordinary child has set its own state in BuildNode. A nested one was left inactive and is
    // switched to its reported state here, still under the inactive root.
    if (ch && child.nested) ch->SetActive(childActive);
  }
  return go;
}

}  // namespace

}  // namespace detail

// Friend of Prefab: compiles it once and builds it.
struct PrefabBuilder {
  // Compiles on the first build and reuses the result. The nodes point into json_, so json_ must
  // not change afterwards.
  static const detail::PrefabNode& Compiled(const Prefab& p) {
    if (!p.compiled_) {
      auto n = std::make_unique<detail::PrefabNode>();
      detail::Compiler c(p.path().empty() ? std::string("prefab") : p.path(), &p);
      // Reached for a Prefab that was constructed without JSON; it builds as a default node
      // instead of a partly filled one.
      if (!c.Node(p.json_, *n, "")) *n = detail::PrefabNode();
      p.compiled_ = std::move(n);
    }
    return *p.compiled_;
  }

  static GameObject* Build(const Prefab& p, Transform* parent, bool& active) {
    if (!World::HasCurrent()) {
      Log::Error("Instantiate: no running Engine");
      return nullptr;
    }
    // Stops a prefab from being built inside its own build on this thread, which would recurse
    // without end. The same prefab may still appear many times side by side, as it is popped after
    // each build.
    for (const Prefab* b : detail::tBuilding)
      if (b == &p) {
        Log::Error((p.path().empty() ? std::string("prefab") : p.path()) + ": nested prefab cycle (not built again)");
        return nullptr;
      }
    const detail::PrefabNode& n = Compiled(p);
    detail::tBuilding.push_back(&p);
    detail::BuildState st;
    st.source = p.path().empty() ? std::string("prefab") : p.path();
    GameObject* root = detail::BuildNode(n, parent, st, true, active);
    st.ctx.root = root;
    st.ctx.source = st.source;
    // References can point to objects created later than the field that holds them, so they are
    // resolved after the whole tree exists and the root is set.
    for (auto& fix : st.ctx.fixups) fix();
    detail::tBuilding.pop_back();
    // The root is returned inactive, with its intended state in active; switching it on is left to
    // the caller.
    return root;
  }
};

namespace detail {
GameObject* BuildPrefab(const Prefab& prefab, Transform* parent, bool& active) {
  return PrefabBuilder::Build(prefab, parent, active);
}
}  // namespace detail

// Defined here because the header only forward-declares PrefabNode, and destroying the unique_ptr
// to it needs the complete type.
Prefab::Prefab() = default;
Prefab::~Prefab() = default;

std::shared_ptr<Prefab> Prefab::FromJson(Json j, const std::string& source) {
  if (!j.is_object()) {
    Log::Error(source + ": a prefab is a JSON object");
    Assets::SetLoadError("not a JSON object");
    return nullptr;
  }
  auto p = std::make_shared<Prefab>();
  p->json_ = std::move(j);
  return p;
}

std::shared_ptr<Prefab> Prefab::Parse(const std::string& text, const std::string& source) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Log::Error(source + ": malformed JSON");
    Assets::SetLoadError("malformed JSON");
    return nullptr;
  }
  return FromJson(std::move(j), source);
}

std::string Prefab::rootName() const {
  if (auto it = json_.find("name"); it != json_.end() && it->is_string()) return it->get<std::string>();
  // A variant (root that is a nested prefab) takes its base's name; depth-limited against cycles.
  static thread_local int depth = 0;
  // The counter is shared by the nested calls on this thread. Two variants based on each other
  // stop after 16 steps and yield "GameObject".
  if (auto it = json_.find("prefab"); it != json_.end() && it->is_string() && depth < 16) {
    ++depth;
    auto base = Assets::Load<Prefab>(it->get<std::string>());
    std::string n = base ? base->rootName() : std::string("GameObject");
    --depth;
    return n;
  }
  return "GameObject";
}

GameObject* Instantiate(const Prefab* prefab, Transform* parent, std::optional<Vector3> position,
                        std::optional<Quaternion> rotation) {
  if (!prefab) {
    Log::Error("Instantiate: the prefab is null");
    return nullptr;
  }
  bool active = true;
  GameObject* root = PrefabBuilder::Build(*prefab, parent, active);
  if (!root) return nullptr;
  root->set_name(root->name() + "(Clone)");
  // Placement is set while the root is still inactive, so Awake and OnEnable see the final
  // position and rotation.
  if (position) root->transform()->set_position(*position);
  if (rotation) root->transform()->set_rotation(*rotation);
  root->SetActive(active);
  return root;
}

}  // namespace eng
