// The resource version list: any text either is refused or reads into a list that writes back
// to a text that reads into the same list, and holds exactly the numbers the text gave.
#include <nlohmann/json.hpp>

#include "framework/resource/resource_files.h"
#include "framework/resource/version_list.h"
#include "fuzz_support.h"

namespace {
bool Same(const fw::VersionList& a, const fw::VersionList& b) {
  if (a.format != b.format || a.internalResourceVersion != b.internalResourceVersion ||
      a.applicableGameVersion != b.applicableGameVersion || a.files.size() != b.files.size())
    return false;
  for (size_t i = 0; i < a.files.size(); ++i) {
    const auto &x = a.files[i], &y = b.files[i];
    if (x.path != y.path || x.length != y.length || x.hash != y.hash || x.zipLength != y.zipLength ||
        x.zipHash != y.zipHash || x.groups != y.groups)
      return false;
  }
  return true;
}
}  // namespace

void FuzzInit() {}

fuzz::Seeds FuzzSeeds() {
  // A list of some shipped files, as mkpackage would write it.
  fw::VersionList list;
  list.internalResourceVersion = 5;
  list.applicableGameVersion = "1.0.0";
  const char* groups[] = {"Base", "Level1", "Level2"};
  int i = 0;
  for (const std::string& path : fuzz::ListAssets("GameMain/VYQResources/Configs", ".json")) {
    std::string bytes = fuzz::ReadAsset(path), gz = fw::res::Gzip(bytes);
    fw::ResourceFileInfo f;
    f.path = path;
    f.length = int64_t(bytes.size());
    f.hash = fw::res::Sha256Hex(bytes);
    f.zipLength = int64_t(gz.size());
    f.zipHash = fw::res::Sha256Hex(gz);
    f.groups = {"Base"};
    if (i++ % 2) f.groups.push_back(groups[i % 3]);
    list.files.push_back(f);
  }
  fuzz::Seeds seeds{{"shipped.json", fw::WriteVersionList(list)}};
  list.files.resize(1);
  list.files[0].groups.clear();
  seeds.push_back({"one-file.json", fw::WriteVersionList(list)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  fw::VersionList list;
  std::string error;
  if (!fw::ParseVersionList(text, list, &error)) {
    fuzz::Check(!error.empty(), "a refused list names its reason");
    return 0;
  }
  // The numbers are the text's own, not a wrapped or rounded copy of them.
  const auto j = nlohmann::json::parse(text);
  fuzz::Check(j["internalResourceVersion"].get<int64_t>() == list.internalResourceVersion,
              "internalResourceVersion is read as written");
  for (size_t i = 1; i < list.files.size(); ++i)
    fuzz::Check(list.files[i - 1].path < list.files[i].path, "files are sorted by path and unique");
  for (auto& f : list.files) fuzz::Check(fw::res::IsSafeRelativePath(f.path), "only safe paths are accepted");

  const std::string written = fw::WriteVersionList(list);
  fw::VersionList again;
  fuzz::Check(fw::ParseVersionList(written, again, &error), "a written list reads again");
  fuzz::Check(Same(list, again), "a written list reads as the same list");
  fuzz::Check(fw::WriteVersionList(again) == written, "writing is stable");
  return 0;
}
