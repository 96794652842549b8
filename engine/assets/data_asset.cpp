/*
 * Turns the JSON of data assets into objects of registered classes and back. Registration fills a
 * table from type name to factory, and reading looks the file's "type" up there, so a class has to
 * be registered before a file naming it is read. FromJson, Parse and the byte loader share one
 * reading path and differ in where its error goes: the first two log it, the last passes it to
 * SetLoadError.
 */
#include "engine/assets/data_asset.h"

#include <typeindex>
#include <unordered_map>

#include "engine/assets/write_file.h"
#include "engine/core/log.h"

namespace eng {

namespace {
struct Factory {
  std::type_index type;
  std::function<std::shared_ptr<DataAsset>()> create;
};
// Built on first use and never destroyed, so neither static initialisation order nor exit order
// matters to callers.
std::unordered_map<std::string, Factory>& Factories() {
  static auto* f = new std::unordered_map<std::string, Factory>();
  return *f;
}
}  // namespace

namespace detail {
void RegisterDataAssetFactory(const std::string& name, std::type_index type,
                              std::function<std::shared_ptr<DataAsset>()> create) {
  Factories().insert_or_assign(name, Factory{type, std::move(create)});
  // Load<T> of a ".asset" file shares the instance loaded as DataAsset.
  Assets::RegisterLoader(type, {".asset"},
                         [type](const std::string&, const std::string& assetPath) -> std::shared_ptr<Asset> {
                           // The cache is keyed by type and path, so this nested load under
                           // DataAsset is what makes both keys yield one object.
                           auto a = Assets::Load<DataAsset>(assetPath);
                           if (!a) {
                             Assets::SetLoadError("see the error above");
                             return nullptr;
                           }
                           const DataAsset& ref = *a;
                           // The match is exact: a file holding a class derived from `type` is
                           // refused too.
                           if (std::type_index(typeid(ref)) != type) {
                             Assets::SetLoadError("it holds a " + a->TypeName());
                             return nullptr;
                           }
                           return a;
                         });
}
}  // namespace detail

namespace DataAssets {

namespace {
std::shared_ptr<DataAsset> Read(const Json& j, const std::string& source, std::string& error) {
  if (!j.is_object()) {
    error = "a data asset is a JSON object";
    return nullptr;
  }
  auto t = j.find("type");
  if (t == j.end() || !t->is_string()) {
    error = "no \"type\"";
    return nullptr;
  }
  const std::string& name = t->get_ref<const std::string&>();
  auto it = Factories().find(name);
  if (it == Factories().end()) {
    error = "unknown data asset type '" + name + "'";
    return nullptr;
  }
  std::shared_ptr<DataAsset> a = it->second.create();
  LoadContext ctx;
  ctx.source = source;
  const TypeInfo& ti = a->GetTypeInfo();
  // An unknown key only warns, so a file with a leftover field still loads.
  for (auto f = j.begin(); f != j.end(); ++f)
    if (f.key() != "type" && !ti.FindField(f.key())) ctx.Warn("unknown field '" + f.key() + "' of " + name);
  // The cast is sound because the factory has just made the object and ReflectedSelf is const only
  // in its signature.
  ReadFields(ti, j, const_cast<void*>(a->ReflectedSelf()), ctx);
  for (auto& fix : ctx.fixups) fix();  // object references have nothing to point at here
  // Runs after the fixups, so derived state is built from the final field values.
  a->OnLoaded();
  return a;
}

std::shared_ptr<DataAsset> ReadText(const std::string& text, const std::string& source, std::string& error) {
  // The last argument turns exceptions off; bad text gives a discarded value instead.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "malformed JSON";
    return nullptr;
  }
  return Read(j, source, error);
}
}  // namespace

std::shared_ptr<DataAsset> FromJson(const Json& j, const std::string& source) {
  std::string error;
  auto a = Read(j, source, error);
  if (!a) Log::Error(source + ": " + error);
  return a;
}

std::shared_ptr<DataAsset> Parse(const std::string& text, const std::string& source) {
  std::string error;
  auto a = ReadText(text, source, error);
  if (!a) Log::Error(source + ": " + error);
  return a;
}

namespace detail {
std::shared_ptr<Asset> LoadDataAssetBytes(const std::string& bytes, const std::string& assetPath) {
  std::string error;
  auto a = ReadText(bytes, assetPath, error);
  if (!a) Assets::SetLoadError(error);
  return a;
}
}  // namespace detail

Json ToJson(const DataAsset& asset) {
  Json j = Json::object();
  j["type"] = asset.TypeName();
  SaveContext ctx;
  WriteFields(asset.GetTypeInfo(), asset.ReflectedSelf(), j, ctx);
  return j;
}

bool SaveFile(const DataAsset& asset, const std::string& fsPath) {
  return eng::detail::WriteFileAtomic(fsPath, eng::detail::DumpAssetJson(ToJson(asset)));
}

}  // namespace DataAssets

}  // namespace eng
