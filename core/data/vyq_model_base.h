// VYQModelBase: the base of every data-table row (VYQ...Info) and of every JSON record exchanged
// with the server and the native layer, with its two JSON forms; VYQClassFactory: records made by
// registered class name or from JSON text.
//
// A record lists its fields once for the engine's serializer (Reflect, the stored fields) and,
// when the JSON reader/writer form differs (public fields and properties), a second list
// (ReflectMapper); without one both forms use Reflect. Fields are written in listed order.
//
//   class VYQAdData : public VYQModelBase {
//     SV_MODEL(VYQAdData)
//    public:
//     int mStatus = 0;
//     template <class B> static void Reflect(B& b) { VYQModelBase::Reflect(b); b.Field("mStatus", &VYQAdData::mStatus); }
//   };
//   auto ad = VYQModelBase::Create<VYQAdData>(json);   // null (logged) for text that is not JSON
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/scene/reflect.h"
#include "framework/datatable/data_table.h"

namespace ModelDetail {
template <class T, class = void>
struct HasMapper : std::false_type {};
template <class T>
struct HasMapper<T, std::void_t<decltype(T::template ReflectMapper<eng::TypeBuilder<T>>(
                         std::declval<eng::TypeBuilder<T>&>()))>> : std::true_type {};

/// The field list of the JSON reader/writer form: ReflectMapper when the class has one.
template <class T>
const eng::TypeInfo& MapperTypeOf() {
  if constexpr (HasMapper<T>::value) {
    static eng::TypeInfo* info = [] {
      auto* ti = new eng::TypeInfo();
      eng::TypeBuilder<T> b(*ti);
      T::ReflectMapper(b);
      return ti;
    }();
    return *info;
  } else {
    return eng::TypeOf<T>();
  }
}

/// JSON text of an object through a field list, fields in list order.
std::string Write(const eng::TypeInfo& fields, const void* object);
/// Fills an object's listed fields from JSON text; false (logged) for text that is no JSON object.
bool Read(const eng::TypeInfo& fields, std::string_view json, void* object, const char* what);
}  // namespace ModelDetail

/// Declares the two field lists of a record class.
#define SV_MODEL(Class)                                                                          \
 public:                                                                                          \
  const ::eng::TypeInfo& SerializedFields() const override { return ::eng::TypeOf<Class>(); }     \
  const ::eng::TypeInfo& MapperFields() const override { return ::ModelDetail::MapperTypeOf<Class>(); }

class VYQModelBase : public fw::DataRowBase {
 public:
  /// The row id (m_Id); rows that keep their id elsewhere override it.
  int Id() const override { return m_Id; }

  int ErrorCode = 0;

  /// JSON text of the stored fields (the engine's serializer).
  std::string Serialization() const { return ModelDetail::Write(SerializedFields(), this); }
  /// JSON text of the public fields and properties (the JSON reader/writer).
  std::string Serialization2() const { return ModelDetail::Write(MapperFields(), this); }

  /// A T read from JSON text by the JSON reader/writer; null (logged) when the text is no object.
  template <class T>
  static std::shared_ptr<T> Create(std::string_view json) {
    auto t = std::make_shared<T>();
    if (!ModelDetail::Read(ModelDetail::MapperTypeOf<T>(), json, t.get(), "VYQModelBase.Create")) return nullptr;
    return t;
  }
  /// A T read from JSON text by the engine's serializer.
  template <class T>
  std::shared_ptr<T> Deserialization(std::string_view json) const;

  virtual const eng::TypeInfo& SerializedFields() const = 0;
  virtual const eng::TypeInfo& MapperFields() const = 0;

  template <class B>
  static void Reflect(B& b) {
    b.Field("m_Id", &VYQModelBase::m_Id);
  }

 protected:
  int m_Id = 0;
};

/// One constructor argument of VYQClassFactory: a value of exactly the parameter's type.
using FactoryArg = std::any;

/// Records made by class name ("VYQ." + name) from an explicit registry, or from JSON text.
class VYQClassFactory {
 public:
  /// Makes the class findable by its full name; with argument types, by a constructor taking them.
  template <class T>
  static void Register(const std::string& fullName) {
    Factories()[fullName].push_back(
        {{}, [](std::span<const FactoryArg>) { return std::static_pointer_cast<void>(std::make_shared<T>()); }, typeid(T)});
  }
  template <class T, class... A>
  static void RegisterWithArgs(const std::string& fullName) {
    Factories()[fullName].push_back(
        {{std::type_index(typeid(A))...},
         [](std::span<const FactoryArg> args) {
           return MakeWith<T, A...>(args, std::index_sequence_for<A...>{});
         },
         typeid(T)});
  }

  /// A new object of the class "VYQ." + name made without arguments; null (logged) when the name is
  /// not registered. The caller knows the type from the name (GetClassAs checks it).
  static std::shared_ptr<void> GetClassByName(const std::string& className);
  /// The same with constructor arguments of exactly the registered types.
  static std::shared_ptr<void> GetClassByName(const std::string& className, std::span<const FactoryArg> args);
  /// Typed: null when the name is unknown or the registered class is not a T.
  template <class T>
  static std::shared_ptr<T> GetClassAs(const std::string& className) {
    const Entry* e = Find("VYQ." + className, {});
    if (!e || e->type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(e->make({}));
  }
  /// A T read from JSON text by the engine's serializer (stored fields); null for bad text.
  template <class T>
  static std::shared_ptr<T> GetClassByName(std::string_view json, std::type_identity<T> = {}) {
    auto t = std::make_shared<T>();
    if (!ModelDetail::Read(eng::TypeOf<T>(), json, t.get(), "VYQClassFactory.GetClassByName")) return nullptr;
    return t;
  }
  template <class T>
  static std::shared_ptr<T> FromJson(std::string_view json) {
    return GetClassByName<T>(json, std::type_identity<T>{});
  }
  /// A T read by the JSON reader/writer (ReflectMapper fields when it has them).
  template <class T>
  static std::shared_ptr<T> GetClassByJsonMapper(std::string_view json) {
    auto t = std::make_shared<T>();
    if (!ModelDetail::Read(ModelDetail::MapperTypeOf<T>(), json, t.get(), "VYQClassFactory.GetClassByJsonMapper"))
      return nullptr;
    return t;
  }
  /// A new T made with the arguments.
  template <class T, class... A>
  static std::shared_ptr<T> GetClass(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
  }

 private:
  struct Entry {
    std::vector<std::type_index> params;
    std::function<std::shared_ptr<void>(std::span<const FactoryArg>)> make;
    std::type_index type;
  };
  static std::unordered_map<std::string, std::vector<Entry>>& Factories();
  static const Entry* Find(const std::string& className, std::span<const FactoryArg> args);
  template <class T, class... A, size_t... I>
  static std::shared_ptr<void> MakeWith(std::span<const FactoryArg> args, std::index_sequence<I...>) {
    return std::static_pointer_cast<void>(std::make_shared<T>(std::any_cast<const A&>(args[I])...));
  }
};

template <class T>
std::shared_ptr<T> VYQModelBase::Deserialization(std::string_view json) const {
  return VYQClassFactory::FromJson<T>(json);
}
