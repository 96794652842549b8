/*
 * Keeps the registered members in one table per runtime type and finds them by name, by parameter
 * list or by the types of actual arguments. Registration appends through Table, while lookups read
 * through Find, which adds nothing for unknown types. The returned pointers lead into those
 * vectors, so a further registration for the same type can invalidate them.
 */
#include "core/text/reflection.h"

#include <unordered_map>

#include "engine/core/log.h"

namespace Reflection {
namespace detail {

namespace {
std::unordered_map<std::type_index, std::vector<MethodInfo>>& All() {
  // Built on first use, so registrations made during static initialisation find it ready.
  static std::unordered_map<std::type_index, std::vector<MethodInfo>> all;
  return all;
}
}  // namespace

// Creates an empty table for a new type; the reference survives the adding of other types, because
// the map does not move its elements.
std::vector<MethodInfo>& Table(std::type_index type) { return All()[type]; }

const std::vector<MethodInfo>* Find(std::type_index type) {
  auto it = All().find(type);
  return it == All().end() ? nullptr : &it->second;
}

}  // namespace detail

std::type_index TypeOfArgument(const Variant& o) {
  switch (o.kind()) {
    case Variant::Kind::Null: return typeid(void);
    case Variant::Kind::Bool: return typeid(bool);
    case Variant::Kind::Int: return typeid(int32_t);
    case Variant::Kind::Long: return typeid(int64_t);
    case Variant::Kind::Float: return typeid(float);
    case Variant::Kind::Double: return typeid(double);
    case Variant::Kind::String: return typeid(std::string);
    case Variant::Kind::List: return typeid(VariantList);
    case Variant::Kind::Dict: return typeid(VariantDict);
    case Variant::Kind::Vector2: return typeid(eng::Vector2);
    case Variant::Kind::Vector3: return typeid(eng::Vector3);
    case Variant::Kind::Vector4: return typeid(eng::Vector4);
    case Variant::Kind::Rect: return typeid(eng::Rect);
    case Variant::Kind::Engine: {
      eng::Object* e = o.AsEngineObject();
      // A null engine object counts as void, just like a null Variant.
      return e ? std::type_index(typeid(*e)) : std::type_index(typeid(void));
    }
    case Variant::Kind::Other: return o.BoxedType();
  }
  return typeid(void);
}

}  // namespace Reflection

namespace VYQObjectConvert {

namespace {
// Static properties share the table under this prefix, so method lookups must skip them.
bool IsProperty(const MethodInfo& m) { return m.name.rfind("property:", 0) == 0; }
}  // namespace

const MethodInfo* getMethodInfo(std::type_index type, std::string_view name,
                                   const std::vector<std::type_index>& parameterTypes, bool simple) {
  if (name.empty()) return nullptr;
  const auto* table = Reflection::detail::Find(type);
  if (!table) return nullptr;
  const MethodInfo* found = nullptr;
  for (const MethodInfo& m : *table) {
    if (IsProperty(m) || m.name != name) continue;
    if (simple) {
      // The scan goes on after the first hit just to notice a second one.
      if (found) {
        eng::Log::Warning("VYQObjectConvert.getMethodInfo: '" + std::string(name) + "' is overloaded");
        return nullptr;
      }
      found = &m;
    } else if (m.parameters == parameterTypes) {
      return &m;
    }
  }
  // Without simple, found is never set, so reaching this point means no exact match and gives
  // null.
  return found;
}

const MethodInfo* getMethodInfo(std::type_index type, std::string_view name, bool simple) {
  return getMethodInfo(type, name, {}, simple);
}

const MethodInfo* getMethodInfo(std::type_index type, std::string_view name, std::span<const Variant> args) {
  std::vector<std::type_index> types;
  types.reserve(args.size());
  for (const Variant& a : args) types.push_back(Reflection::TypeOfArgument(a));
  return getMethodInfo(type, name, types, false);
}

}  // namespace VYQObjectConvert
