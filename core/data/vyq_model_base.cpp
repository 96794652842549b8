#include "core/data/vyq_model_base.h"

#include "core/log/vyq_debug.h"

namespace ModelDetail {
namespace {
// The engine's writer works on the sorted json type; records keep their listed order.
nlohmann::ordered_json Ordered(const nlohmann::json& j) {
  if (j.is_object()) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = Ordered(it.value());
    return o;
  }
  if (j.is_array()) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& e : j) a.push_back(Ordered(e));
    return a;
  }
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return j.get<bool>();
    case nlohmann::json::value_t::number_integer: return j.get<int64_t>();
    case nlohmann::json::value_t::number_unsigned: return j.get<uint64_t>();
    case nlohmann::json::value_t::number_float: return j.get<double>();
    case nlohmann::json::value_t::string: return j.get<std::string>();
    default: return nullptr;
  }
}
}  // namespace

std::string Write(const eng::TypeInfo& fields, const void* object) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  eng::SaveContext ctx;
  for (const eng::FieldInfo& f : fields.fields) {
    nlohmann::json v;
    f.write(object, v, ctx);
    out[f.name] = Ordered(v);
  }
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Read(const eng::TypeInfo& fields, std::string_view json, void* object, const char* what) {
  nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::LogW0("{0}: the text is not a JSON object", what);
    return false;
  }
  eng::LoadContext ctx;
  ctx.source = what;
  eng::ReadFields(fields, j, object, ctx);
  return true;
}
}  // namespace ModelDetail

std::unordered_map<std::string, std::vector<VYQClassFactory::Entry>>& VYQClassFactory::Factories() {
  static std::unordered_map<std::string, std::vector<Entry>> factories;
  return factories;
}

const VYQClassFactory::Entry* VYQClassFactory::Find(const std::string& className, std::span<const FactoryArg> args) {
  auto it = Factories().find(className);
  if (it == Factories().end()) return nullptr;
  for (const Entry& e : it->second) {
    if (e.params.size() != args.size()) continue;
    bool fits = true;
    for (size_t i = 0; i < args.size() && fits; ++i) fits = std::type_index(args[i].type()) == e.params[i];
    if (fits) return &e;
  }
  return nullptr;
}

std::shared_ptr<void> VYQClassFactory::GetClassByName(const std::string& className) {
  return GetClassByName(className, {});
}

std::shared_ptr<void> VYQClassFactory::GetClassByName(const std::string& className, std::span<const FactoryArg> args) {
  const Entry* e = Find("VYQ." + className, args);
  if (!e) {
    VYQDebug::LogW0("VYQClassFactory: no class 'VYQ.{0}' with such a constructor is registered", className);
    return nullptr;
  }
  return e->make(args);
}
