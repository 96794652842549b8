/*
 * Looks up registered methods by owner type, name and parameter types. One table of methods per
 * type lives in a function-local map: Table opens or creates a type's entry, Find only reads. A
 * call with actual arguments first maps each value to a type and then searches for an exact
 * signature.
 */
#include "core/text/vyq_reflection.h"

#include <unordered_map>

#include "engine/core/log.h"

namespace VYQReflection {
namespace detail {

namespace {
std::unordered_map<std::type_index, std::vector<VYQMethodInfo>>& All() {
  // Built on first use, so registration may run during static initialization. Growing the map
  // leaves the vectors in place, but adding a method to a vector can invalidate pointers to its
  // elements, including those getMethodInfo returned.
  static std::unordered_map<std::type_index, std::vector<VYQMethodInfo>> all;
  return all;
}
}  // namespace

std::vector<VYQMethodInfo>& Table(std::type_index type) { return All()[type]; }

// Unlike Table, a lookup of an unknown type adds no empty entry.
const std::vector<VYQMethodInfo>* Find(std::type_index type) {
  auto it = All().find(type);
  return it == All().end() ? nullptr : &it->second;
}

}  // namespace detail

std::type_index TypeOfArgument(const VYQObject& o) {
  switch (o.kind()) {
    case VYQObject::Kind::Null: return typeid(void);
    case VYQObject::Kind::Bool: return typeid(bool);
    case VYQObject::Kind::Int: return typeid(int32_t);
    case VYQObject::Kind::Long: return typeid(int64_t);
    case VYQObject::Kind::Float: return typeid(float);
    case VYQObject::Kind::Double: return typeid(double);
    case VYQObject::Kind::String: return typeid(std::string);
    // Containers report their own type, not the shared pointer that holds them.
    case VYQObject::Kind::List: return typeid(VYQObjectList);
    case VYQObject::Kind::Dict: return typeid(VYQObjectDict);
    case VYQObject::Kind::Vector2: return typeid(eng::Vector2);
    case VYQObject::Kind::Vector3: return typeid(eng::Vector3);
    case VYQObject::Kind::Vector4: return typeid(eng::Vector4);
    case VYQObject::Kind::Rect: return typeid(eng::Rect);
    case VYQObject::Kind::Engine: {
      eng::Object* e = o.AsEngineObject();
      // An empty engine reference reports void, the same as a null value.
      return e ? std::type_index(typeid(*e)) : std::type_index(typeid(void));
    }
    case VYQObject::Kind::Other: return o.BoxedType();
  }
  return typeid(void);
}

}  // namespace VYQReflection

namespace VYQObjectConvert {

namespace {
// Properties share the table with methods and are told apart by this name prefix alone.
bool IsProperty(const VYQMethodInfo& m) { return m.name.rfind("property:", 0) == 0; }
}  // namespace

const VYQMethodInfo* getMethodInfo(std::type_index type, std::string_view name,
                                   const std::vector<std::type_index>& parameterTypes, bool simple) {
  if (name.empty()) return nullptr;
  const auto* table = VYQReflection::detail::Find(type);
  if (!table) return nullptr;
  const VYQMethodInfo* found = nullptr;
  for (const VYQMethodInfo& m : *table) {
    if (IsProperty(m) || m.name != name) continue;
    // With simple set, parameterTypes is ignored and the name must be unique: the scan goes on
    // after a hit, and a second one gives null.
    if (simple) {
      if (found) {
        eng::Log::Warning("VYQObjectConvert.getMethodInfo: '" + std::string(name) + "' is overloaded");
        return nullptr;
      }
      found = &m;
    } else if (m.parameters == parameterTypes) {
      return &m;
    }
  }
  return found;
}

const VYQMethodInfo* getMethodInfo(std::type_index type, std::string_view name, bool simple) {
  // With simple false, the empty list matches only a method without parameters.
  return getMethodInfo(type, name, {}, simple);
}

const VYQMethodInfo* getMethodInfo(std::type_index type, std::string_view name, std::span<const VYQObject> args) {
  std::vector<std::type_index> types;
  types.reserve(args.size());
  // Types must match exactly: an Int argument does not find an int64_t parameter, nor a derived
  // engine object a parameter of its base class.
  for (const VYQObject& a : args) types.push_back(VYQReflection::TypeOfArgument(a));
  return getMethodInfo(type, name, types, false);
}

}  // namespace VYQObjectConvert
