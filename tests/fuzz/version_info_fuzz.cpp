// The build's configuration (BuildInfo, in its property and its stored form) and the server's
// version file (VYQVersionInfo): any text is refused or read; a read BuildInfo stores and reads
// back the same; a number member holds what the text gave or its default, never a wrapped value.
#include <limits>
#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "startup/version/vyq_build_info.h"

namespace {
using Json = nlohmann::json;

// What an int member must read as: the text's integer when it fits, else the default.
int Expected(const Json& j, const char* key, int def) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return def;
  if (it->is_number_unsigned()) {
    auto u = it->get<uint64_t>();
    return u <= uint64_t(std::numeric_limits<int>::max()) ? int(u) : def;
  }
  auto v = it->get<int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? int(v) : def;
}

void CheckStoredForm(const BuildInfo& info) {
  const std::string stored = info.ToFieldJson().dump();
  auto back = BuildInfo::FromFieldJson(stored);
  fuzz::Check(back.has_value(), "a stored BuildInfo reads again");
  fuzz::Check(back->ToFieldJson().dump() == stored, "a stored BuildInfo reads as the same record");
}
}  // namespace

void FuzzInit() {}

fuzz::Seeds FuzzSeeds() {
  fuzz::Seeds seeds;
  for (const char* name : {"VersionInfo.json", "BuildInfo.json"})
    seeds.push_back({name, fuzz::ReadAsset(std::string("GameMain/VYQResources/Configs/") + name)});
  if (auto info = BuildInfo::FromPropertyJson(seeds.back().second))
    seeds.push_back({"BuildInfo.stored.json", info->ToFieldJson().dump()});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  const Json j = Json::parse(text, nullptr, false);
  const bool object = !j.is_discarded() && j.is_object();

  auto byProperty = BuildInfo::FromPropertyJson(text);
  fuzz::Check(byProperty.has_value() == object, "a BuildInfo is read exactly from a JSON object");
  if (byProperty) {
    fuzz::Check(byProperty->InternalGameVersion() == Expected(j, "InternalGameVersion", 0),
                "InternalGameVersion is the text's or the default");
    fuzz::Check(byProperty->Stronger() == Expected(j, "Stronger", 0), "Stronger is the text's or the default");
    CheckStoredForm(*byProperty);
  }
  if (auto byField = BuildInfo::FromFieldJson(text)) {
    fuzz::Check(byField->InternalGameVersion() == Expected(j, "mInternalGameVersion", 0),
                "mInternalGameVersion is the text's or the default");
    CheckStoredForm(*byField);
  }

  auto version = VYQVersionInfo::FromJson(text);
  fuzz::Check(version.has_value() == object, "a version file is read exactly from a JSON object");
  if (version) {
    fuzz::Check(version->InternalResourceVersion == Expected(j, "InternalResourceVersion", 0),
                "InternalResourceVersion is the text's or the default");
    fuzz::Check(version->VersionListLength == Expected(j, "VersionListLength", 0) &&
                    version->VersionListHashCode == Expected(j, "VersionListHashCode", 0) &&
                    version->VersionListZipLength == Expected(j, "VersionListZipLength", 0) &&
                    version->VersionListZipHashCode == Expected(j, "VersionListZipHashCode", 0),
                "the version list's sizes and codes are the text's or the default");
  }
  return 0;
}
