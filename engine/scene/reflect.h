// Field reflection for components, data assets and plain serializable structs.
//
// A reflected class declares
//     template <class B> static void Reflect(B& b) { Base::Reflect(b); b.Field("speed", &Self::speed); }
// and the registry builds its TypeInfo on first use. The same field list drives prefab loading,
// prefab saving and Instantiate (deep clone), so a field that is not reflected is not copied by
// a clone, just as an unserialized field would not be.
#pragma once

#include <cstring>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace eng {

class Component;
class GameObject;
class Transform;
class Asset;

using Json = nlohmann::json;

/// Maps originals to clones while a tree is being instantiated, so references inside it are remapped.
struct CloneContext {
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(Object* o) const {
    if (!o) return nullptr;
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

/// Context of reading a prefab or data asset: resolves object references by path from the root.
struct LoadContext {
  GameObject* root = nullptr;
  std::string source;  // file being read, for log lines
  // References are resolved after the whole tree exists; fields queue their fix-ups here.
  std::vector<std::function<void()>> fixups;
  void Warn(const std::string& msg) const;
};

/// Context of writing: paths of objects relative to the root.
struct SaveContext {
  GameObject* root = nullptr;
};

// ---- enum names -------------------------------------------------------------------------------
template <class E>
struct EnumNames {
  // Specialise with: static const std::vector<std::pair<const char*, int>>& Get();
};
#define ENG_ENUM_NAMES(E, ...)                                                     \
  template <>                                                                       \
  struct eng::EnumNames<E> {                                                        \
    static const std::vector<std::pair<const char*, int>>& Get() {                 \
      static const std::vector<std::pair<const char*, int>> v = {__VA_ARGS__};      \
      return v;                                                                     \
    }                                                                               \
  };

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::Get())>> : std::true_type {};

template <class E>
const char* EnumToName(E v) {
  if constexpr (HasEnumNames<E>::value) {
    for (auto& [n, i] : EnumNames<E>::Get())
      if (i == int(v)) return n;
  }
  return nullptr;
}
template <class E>
bool EnumFromName(const std::string& name, E& out) {
  if constexpr (HasEnumNames<E>::value) {
    for (auto& [n, i] : EnumNames<E>::Get())
      if (name == n) {
        out = E(i);
        return true;
      }
  }
  return false;
}

// ---- type info ----------------------------------------------------------------------------------
struct FieldInfo {
  std::string name;
  std::function<void(const void* src, void* dst, const CloneContext&)> copy;
  std::function<void(const Json&, void* dst, LoadContext&)> read;
  std::function<void(const void* src, Json&, const SaveContext&)> write;
};

struct TypeInfo {
  std::string name;
  std::function<Component*()> createComponent;  // null for non-components
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

template <class T, class = void>
struct FieldTraits;  // defined below for each supported field type

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  /// Registers a field; `C` may be any base of T.
  template <class C, class F>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "member of an unrelated class");
    FieldInfo fi;
    fi.name = name;
    fi.copy = [member](const void* s, void* d, const CloneContext& ctx) {
      FieldTraits<F>::Copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, ctx);
    };
    fi.read = [member](const Json& j, void* d, LoadContext& ctx) {
      FieldTraits<F>::Read(j, static_cast<T*>(d)->*member, ctx);
    };
    fi.write = [member](const void* s, Json& j, const SaveContext& ctx) {
      FieldTraits<F>::Write(static_cast<const T*>(s)->*member, j, ctx);
    };
    // A derived class may re-register a base field under the same name; last one wins.
    for (auto& f : info_.fields)
      if (f.name == fi.name) {
        f = std::move(fi);
        return *this;
      }
    info_.fields.push_back(std::move(fi));
    return *this;
  }
  /// Field accessed through a getter/setter pair (for values that need a side effect on set).
  template <class F>
  TypeBuilder& Property(const char* name, std::function<F(const T&)> get, std::function<void(T&, const F&)> set) {
    FieldInfo fi;
    fi.name = name;
    fi.copy = [get, set](const void* s, void* d, const CloneContext& ctx) {
      F v = get(*static_cast<const T*>(s));
      F out{};
      FieldTraits<F>::Copy(v, out, ctx);
      set(*static_cast<T*>(d), out);
    };
    fi.read = [get, set](const Json& j, void* d, LoadContext& ctx) {
      F v = get(*static_cast<T*>(d));
      FieldTraits<F>::Read(j, v, ctx);
      set(*static_cast<T*>(d), v);
    };
    fi.write = [get](const void* s, Json& j, const SaveContext& ctx) {
      FieldTraits<F>::Write(get(*static_cast<const T*>(s)), j, ctx);
    };
    info_.fields.push_back(std::move(fi));
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T, class = void>
struct IsReflected : std::false_type {};
template <class T>
struct IsReflected<T, std::void_t<decltype(T::template Reflect<TypeBuilder<T>>(std::declval<TypeBuilder<T>&>()))>>
    : std::true_type {};

/// TypeInfo of a reflected class, built on first use. Thread-compatible (main thread).
template <class T>
const TypeInfo& TypeOf() {
  static TypeInfo* info = [] {
    auto* ti = new TypeInfo();
    if constexpr (IsReflected<T>::value) {
      TypeBuilder<T> b(*ti);
      T::Reflect(b);
    }
    return ti;
  }();
  return *info;
}

/// Registry of component and data-asset classes by type name (used by prefab and .asset files).
/// Registration is explicit (one call per class at start-up); nothing is created from an unknown name.
class TypeRegistry {
 public:
  static TypeRegistry& Get();
  template <class T>
  void RegisterComponent(const std::string& name) {
    TypeInfo& ti = const_cast<TypeInfo&>(TypeOf<T>());
    ti.name = name;
    ti.createComponent = [] { return static_cast<Component*>(new T()); };
    byName_[name] = &ti;
  }
  template <class T>
  void RegisterData(const std::string& name, std::function<std::shared_ptr<void>()> create) {
    TypeInfo& ti = const_cast<TypeInfo&>(TypeOf<T>());
    ti.name = name;
    byName_[name] = &ti;
    dataFactories_[name] = std::move(create);
  }
  const TypeInfo* Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  std::shared_ptr<void> CreateData(const std::string& name) const {
    auto it = dataFactories_.find(name);
    return it == dataFactories_.end() ? nullptr : it->second();
  }

 private:
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::unordered_map<std::string, std::function<std::shared_ptr<void>()>> dataFactories_;
};

/// Reads every reflected field present in `j` into `obj` (unknown keys are ignored).
void ReadFields(const TypeInfo& ti, const Json& j, void* obj, LoadContext& ctx);
void WriteFields(const TypeInfo& ti, const void* obj, Json& j, const SaveContext& ctx);
void CopyFields(const TypeInfo& ti, const void* src, void* dst, const CloneContext& ctx);

// ---- field traits -------------------------------------------------------------------------------
namespace detail {
bool ReadFloats(const Json& j, float* out, int n);
GameObject* ResolvePath(GameObject* root, const std::string& path);
std::string PathFromRoot(const GameObject* root, const GameObject* target);  // "" = root, "?" = outside
Component* FindComponentByType(GameObject* go, const std::string& typeName, int index);
const std::string& ComponentTypeName(const Component* c);
GameObject* GameObjectOf(Object* o);
int ComponentIndexOfType(const Component* c);
std::shared_ptr<Asset> LoadAssetAny(const std::string& path, const std::type_info& type);
const std::string& AssetPathOf(const Asset* a);
}  // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, T& d, LoadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      if (j.is_boolean()) d = j.get<bool>();
      else if (j.is_number()) d = j.get<double>() != 0;
      else ctx.Warn("expected a boolean");
    } else if (j.is_number()) {
      // A number the field cannot hold keeps the field's value: a cast would be undefined.
      if (!NumberFits(j, d)) ctx.Warn("a number out of the field's range");
    } else if (j.is_boolean()) {
      d = static_cast<T>(j.get<bool>() ? 1 : 0);
    } else {
      ctx.Warn("expected a number");
    }
  }
  /// Whole numbers are read exactly; a fraction into a whole field is cut toward zero.
  static bool NumberFits(const Json& j, T& d) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_integral_v<T>) {
      if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(L::max())) return false;
        d = static_cast<T>(u);
        return true;
      }
      if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i < int64_t(L::min()) || (i > 0 && uint64_t(i) > uint64_t(L::max()))) return false;
        d = static_cast<T>(i);
        return true;
      }
      // Cut toward zero, a fraction fits when it lies between min - 1 and max + 1 (for 64-bit types
      // these bounds round to powers of two, which only narrows them).
      const double v = j.get<double>();
      if (!(v > double(L::min()) - 1.0 && v < double(L::max()) + 1.0)) return false;
      d = static_cast<T>(v);
      return true;
    } else {
      const double v = j.get<double>();
      if (!(v >= -double(L::max()) && v <= double(L::max()))) return false;
      d = static_cast<T>(v);
      return true;
    }
  }
  static void Write(const T& s, Json& j, const SaveContext&) { j = s; }
};

template <>
struct FieldTraits<std::string> {
  static void Copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, std::string& d, LoadContext& ctx) {
    if (j.is_string()) d = j.get<std::string>();
    else if (j.is_number()) d = j.dump();
    else ctx.Warn("expected a text");
  }
  static void Write(const std::string& s, Json& j, const SaveContext&) { j = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Copy(const E& s, E& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, E& d, LoadContext& ctx) {
    if (j.is_string()) {
      if (!EnumFromName(j.get<std::string>(), d)) ctx.Warn("unknown enum name " + j.get<std::string>());
    } else if (j.is_number_integer()) {
      d = E(j.get<int>());
    } else {
      ctx.Warn("expected an enum name");
    }
  }
  static void Write(const E& s, Json& j, const SaveContext&) {
    const char* n = EnumToName(s);
    if (n) j = n;
    else j = int(s);
  }
};

#define ENG_FLOAT_VECTOR_TRAITS(T, N)                                                  \
  template <>                                                                          \
  struct FieldTraits<T> {                                                              \
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }                 \
    static void Read(const Json& j, T& d, LoadContext& ctx) {                          \
      float v[N];                                                                      \
      if (detail::ReadFloats(j, v, N)) std::memcpy(&d, v, sizeof v);                   \
      else ctx.Warn("expected " #N " numbers");                                         \
    }                                                                                  \
    static void Write(const T& s, Json& j, const SaveContext&) {                       \
      const float* p = reinterpret_cast<const float*>(&s);                             \
      j = Json::array();                                                               \
      for (int i = 0; i < N; ++i) j.push_back(p[i]);                                   \
    }                                                                                  \
  };
ENG_FLOAT_VECTOR_TRAITS(Vector2, 2)
ENG_FLOAT_VECTOR_TRAITS(Vector3, 3)
ENG_FLOAT_VECTOR_TRAITS(Vector4, 4)
ENG_FLOAT_VECTOR_TRAITS(Rect, 4)
#undef ENG_FLOAT_VECTOR_TRAITS

template <>
struct FieldTraits<Quaternion> {
  static void Copy(const Quaternion& s, Quaternion& d, const CloneContext&) { d = s; }
  /// Either [x,y,z,w] or {"euler":[x,y,z]}.
  static void Read(const Json& j, Quaternion& d, LoadContext& ctx) {
    float v[4];
    if (j.is_object() && j.contains("euler")) {
      if (detail::ReadFloats(j["euler"], v, 3)) d = Quaternion::Euler(v[0], v[1], v[2]);
      else ctx.Warn("expected euler angles");
    } else if (detail::ReadFloats(j, v, 4)) {
      Quaternion q(v[0], v[1], v[2], v[3]);
      float n = Quaternion::Dot(q, q);
      d = std::fabs(n - 1.0f) > 2e-6f ? q.normalized() : q;  // keep unit values bit-exact
    } else {
      ctx.Warn("expected a quaternion");
    }
  }
  static void Write(const Quaternion& s, Json& j, const SaveContext&) { j = {s.x, s.y, s.z, s.w}; }
};

template <>
struct FieldTraits<Vector2Int> {
  static void Copy(const Vector2Int& s, Vector2Int& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, Vector2Int& d, LoadContext& ctx) {
    float v[2];
    if (detail::ReadFloats(j, v, 2)) d = {int(v[0]), int(v[1])};
    else ctx.Warn("expected two integers");
  }
  static void Write(const Vector2Int& s, Json& j, const SaveContext&) { j = {s.x, s.y}; }
};

template <>
struct FieldTraits<Color> {
  static void Copy(const Color& s, Color& d, const CloneContext&) { d = s; }
  /// "#RRGGBB[AA]" or [r,g,b,a] in 0..1.
  static void Read(const Json& j, Color& d, LoadContext& ctx) {
    float v[4] = {0, 0, 0, 1};
    if (j.is_string()) {
      if (!TryParseHtmlColor(j.get<std::string>(), d)) ctx.Warn("bad colour " + j.get<std::string>());
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4) && detail::ReadFloats(j, v, int(j.size()))) {
      d = {v[0], v[1], v[2], v[3]};
    } else {
      ctx.Warn("expected a colour");
    }
  }
  static void Write(const Color& s, Json& j, const SaveContext&) { j = ToHtmlColor(s); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Copy(const std::vector<T>& s, std::vector<T>& d, const CloneContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
  }
  static void Read(const Json& j, std::vector<T>& d, LoadContext& ctx) {
    if (!j.is_array()) {
      ctx.Warn("expected an array");
      return;
    }
    d.clear();
    d.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Read(j[i], d[i], ctx);
  }
  static void Write(const std::vector<T>& s, Json& j, const SaveContext& ctx) {
    j = Json::array();
    for (auto& e : s) {
      Json x;
      FieldTraits<T>::Write(e, x, ctx);
      j.push_back(std::move(x));
    }
  }
};

// Plain reflected structs nest as JSON objects.
template <class T>
struct FieldTraits<T, std::enable_if_t<IsReflected<T>::value && !std::is_base_of_v<Object, T>>> {
  static void Copy(const T& s, T& d, const CloneContext& ctx) { CopyFields(TypeOf<T>(), &s, &d, ctx); }
  static void Read(const Json& j, T& d, LoadContext& ctx) {
    if (j.is_object()) ReadFields(TypeOf<T>(), j, &d, ctx);
    else ctx.Warn("expected an object");
  }
  static void Write(const T& s, Json& j, const SaveContext& ctx) {
    j = Json::object();
    WriteFields(TypeOf<T>(), &s, j, ctx);
  }
};

// References to scene objects and components inside the same prefab: {"ref":"A/B","component":"Type"}.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& ctx) {
    d = Ref<T>(static_cast<T*>(ctx.Remap(s.get())));
  }
  static void Read(const Json& j, Ref<T>& d, LoadContext& ctx) {
    if (j.is_null()) {
      d = nullptr;
      return;
    }
    std::string path;
    std::string comp;
    int index = 0;
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
      path = j["ref"].get<std::string>();
      if (j.contains("component") && j["component"].is_string()) comp = j["component"].get<std::string>();
      if (j.contains("index") && j["index"].is_number_integer()) index = j["index"].get<int>();
    } else {
      ctx.Warn("expected an object reference");
      return;
    }
    Ref<T>* slot = &d;
    LoadContext* c = &ctx;
    ctx.fixups.push_back([slot, path, comp, index, c] {
      GameObject* go = detail::ResolvePath(c->root, path);
      if (!go) {
        c->Warn("reference to missing object '" + path + "'");
        return;
      }
      if constexpr (std::is_same_v<T, GameObject>) {
        (void)index;  // an object reference names no component
        *slot = Ref<T>(go);
      } else {
        T* found = nullptr;
        if (!comp.empty()) found = dynamic_cast<T*>(detail::FindComponentByType(go, comp, index));
        if (!found) found = FindFirst(go);
        if (!found) c->Warn("no matching component on '" + path + "'");
        *slot = Ref<T>(found);
      }
    });
  }
  static void Write(const Ref<T>& s, Json& j, const SaveContext& ctx) {
    T* t = s.get();
    if (!t) {
      j = nullptr;
      return;
    }
    GameObject* go = detail::GameObjectOf(t);
    std::string path = detail::PathFromRoot(ctx.root, go);
    if (path == "?") {
      j = nullptr;  // outside the saved tree: not representable
      return;
    }
    j = Json::object();
    j["ref"] = path;
    if constexpr (!std::is_same_v<T, GameObject>) {
      j["component"] = detail::ComponentTypeName(t);
      int idx = detail::ComponentIndexOfType(t);
      if (idx > 0) j["index"] = idx;
    }
  }
  static T* FindFirst(GameObject* go);
};

// Asset references by path: "Assets/...". Loaded synchronously while reading.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, std::shared_ptr<T>& d, LoadContext& ctx) {
    if (j.is_null()) {
      d.reset();
      return;
    }
    if (!j.is_string()) {
      ctx.Warn("expected an asset path");
      return;
    }
    auto a = detail::LoadAssetAny(j.get<std::string>(), typeid(T));
    d = std::dynamic_pointer_cast<T>(a);
    if (!d) ctx.Warn("cannot load asset " + j.get<std::string>());
  }
  static void Write(const std::shared_ptr<T>& s, Json& j, const SaveContext&) {
    if (s) j = detail::AssetPathOf(s.get());
    else j = nullptr;
  }
};

}  // namespace eng
