#include "engine/scene/reflect.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace eng {

void LoadContext::Warn(const std::string& msg) const {
  Log::Warning((source.empty() ? std::string("prefab") : source) + ": " + msg);
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry* r = new TypeRegistry();
  return *r;
}

void ReadFields(const TypeInfo& ti, const Json& j, void* obj, LoadContext& ctx) {
  if (!j.is_object()) return;
  for (auto& f : ti.fields) {
    auto it = j.find(f.name);
    if (it == j.end()) continue;
    try {
      f.read(*it, obj, ctx);
    } catch (const std::exception& e) {
      ctx.Warn("field '" + f.name + "': " + e.what());
    }
  }
}

void WriteFields(const TypeInfo& ti, const void* obj, Json& j, const SaveContext& ctx) {
  for (auto& f : ti.fields) {
    Json v;
    f.write(obj, v, ctx);
    j[f.name] = std::move(v);
  }
}

void CopyFields(const TypeInfo& ti, const void* src, void* dst, const CloneContext& ctx) {
  for (auto& f : ti.fields) f.copy(src, dst, ctx);
}

namespace detail {

namespace {
/// A number a float holds (a larger one would be an undefined cast).
bool FloatOf(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!(d >= -double(std::numeric_limits<float>::max()) && d <= double(std::numeric_limits<float>::max()))) return false;
  out = float(d);
  return true;
}
}  // namespace

bool ReadFloats(const Json& j, float* out, int n) {
  if (j.is_array()) {
    if (int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i)
      if (!FloatOf(j[i], out[i])) return false;
    return true;
  }
  if (j.is_object()) {
    static const char* keys[] = {"x", "y", "z", "w"};
    static const char* rectKeys[] = {"x", "y", "width", "height"};
    for (int i = 0; i < n; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end() && n == 4) it = j.find(rectKeys[i]);
      if (it == j.end()) {
        out[i] = 0;
        continue;
      }
      if (!FloatOf(*it, out[i])) return false;
    }
    return true;
  }
  return false;
}

GameObject* ResolvePath(GameObject* root, const std::string& path) {
  if (!root) return nullptr;
  if (path.empty() || path == ".") return root;
  return root->Find(path);
}

std::string PathFromRoot(const GameObject* root, const GameObject* target) {
  std::string p;
  for (const GameObject* g = target; g; g = g->parent()) {
    if (g == root) return p;
    p = p.empty() ? g->name() : g->name() + "/" + p;
  }
  return "?";
}

Component* FindComponentByType(GameObject* go, const std::string& typeName, int index) {
  int seen = 0;
  for (Component* c : go->components())
    if (c->TypeName() == typeName) {
      if (seen == index) return c;
      ++seen;
    }
  return nullptr;
}

const std::string& ComponentTypeName(const Component* c) { return c->TypeName(); }

int ComponentIndexOfType(const Component* c) {
  int idx = 0;
  for (Component* o : c->gameObject()->components()) {
    if (o == c) return idx;
    if (o->TypeName() == c->TypeName()) ++idx;
  }
  return 0;
}

GameObject* GameObjectOf(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}

}  // namespace detail
}  // namespace eng
