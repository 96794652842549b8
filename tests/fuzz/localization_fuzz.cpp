// Localization dictionaries (the game's form: an array of objects, each naming its
// "Language"). The first byte picks the current language of the four the game ships. A
// dictionary that reads holds exactly the entries of its language's objects, first one of a key
// winning; and every entry formats without fault.
#include <map>
#include <nlohmann/json.hpp>

#include "framework/localization/localization_component.h"
#include "game_world.h"
#include "ui/forms/vyq_ui_localization.h"

namespace {
const fw::Language kLanguages[] = {fw::Language::English, fw::Language::ChineseSimplified,
                                   fw::Language::ChineseTraditional, fw::Language::Korean};
const char* kFolders[] = {"English", "ChineseSimplified", "ChineseTraditional", "Korean"};

std::string Expected(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  if (v.is_null()) return {};
  return v.dump();
}
}  // namespace

void FuzzInit() { fuzz::StartGameWorld(); }

fuzz::Seeds FuzzSeeds() {
  fuzz::Seeds seeds;
  for (int i = 0; i < 4; ++i)
    seeds.push_back({std::string(kFolders[i]) + ".json",
                     std::string(1, char(i)) +
                         fuzz::ReadAsset(std::string("GameMain/VYQResources/Localization/") + kFolders[i] +
                                         "/Dictionaries/Default.json")});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  localization->RemoveAllRawStrings();
  localization->set_language(kLanguages[data[0] % 4]);
  const std::string text(fuzz::Text(data + 1, size - 1));
  VYQLocalizationJsonHelper helper;
  const bool ok = helper.ParseData(*localization, text, {});
  if (ok) {
    // What the dictionary says, read here independently.
    std::map<std::string, std::string> expected;
    auto root = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!root.is_discarded() && root.is_array()) {
      const std::string language = fw::LanguageName(localization->language());
      for (auto& obj : root) {
        auto lang = obj.find("Language");
        if (lang == obj.end() || Expected(*lang) != language) continue;
        for (auto it = obj.begin(); it != obj.end(); ++it)
          if (it.key() != "Language" && !it.key().empty()) expected.emplace(it.key(), Expected(it.value()));
      }
    }
    fuzz::Check(localization->DictionaryCount() == int(expected.size()), "the dictionary has every entry of its language");
    for (auto& [key, value] : expected) {
      const std::string* raw = localization->GetRawString(key);
      fuzz::Check(raw && *raw == value, "an entry holds the first text of its key");
      (void)localization->GetString(key);
      (void)localization->GetString(key, 7, "x", 2.5);
    }
  }
  localization->RemoveAllRawStrings();
  return 0;
}
