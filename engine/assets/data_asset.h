// Data assets: ".asset" files of typed JSON {"type": "Name", ...fields} read into registered C++
// classes through the same field reflection as prefab components.
//
//   class VYQGameMaterial : public DataAsset {
//     ENG_DATA_ASSET(VYQGameMaterial)
//    public:
//     std::map<BlockColor, std::shared_ptr<Material>> MaterialGroups;
//     template <class B> static void Reflect(B& b) { b.Field("MaterialGroups", &VYQGameMaterial::MaterialGroups); }
//   };
//   RegisterDataAsset<VYQGameMaterial>("VYQGameMaterial");      // once, at start-up
//   auto m = Assets::Load<VYQGameMaterial>("Assets/.../ColorConfigs_urp.asset");
//
// The key "type" is reserved; a class must not reflect a field of that name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset.h"
#include "engine/prefab/map_fields.h"
#include "engine/scene/reflect.h"

namespace eng {

class DataAsset : public Asset {
 public:
  /// Reflection of the concrete class.
  virtual const TypeInfo& GetTypeInfo() const = 0;
  /// The object as its concrete class, for the field accessors of GetTypeInfo().
  virtual const void* ReflectedSelf() const = 0;
  /// Registered type name ("" when not registered).
  const std::string& TypeName() const { return GetTypeInfo().name; }
  /// Called after the fields have been read, to build derived state.
  virtual void OnLoaded() {}
};

/// Declares the reflection hooks of a data-asset class.
#define ENG_DATA_ASSET(Class)                                                         \
 public:                                                                              \
  const ::eng::TypeInfo& GetTypeInfo() const override { return ::eng::TypeOf<Class>(); } \
  const void* ReflectedSelf() const override { return static_cast<const Class*>(this); }

namespace detail {
void RegisterDataAssetFactory(const std::string& name, std::type_index type,
                              std::function<std::shared_ptr<DataAsset>()> create);
}

/// Registers a data-asset class under the name its files give in "type". Also lets
/// Assets::Load<T> read ".asset" files (the instance is shared with Assets::Load<DataAsset>).
template <class T>
void RegisterDataAsset(const std::string& name) {
  static_assert(std::is_base_of_v<DataAsset, T>, "data assets derive from DataAsset");
  TypeRegistry::Get().RegisterData<T>(name, [] { return std::static_pointer_cast<void>(std::make_shared<T>()); });
  detail::RegisterDataAssetFactory(name, std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
}

namespace DataAssets {
/// Reads data-asset JSON text; null with a log line naming `source` when it cannot.
std::shared_ptr<DataAsset> Parse(const std::string& text, const std::string& source);
std::shared_ptr<DataAsset> FromJson(const Json& j, const std::string& source);
/// The JSON of an asset ({"type": ..., fields}); asset references are written as their paths.
Json ToJson(const DataAsset& asset);
/// Writes ToJson to a file atomically (temp file + rename). False with a log line on failure.
bool SaveFile(const DataAsset& asset, const std::string& fsPath);
}  // namespace DataAssets

}  // namespace eng
