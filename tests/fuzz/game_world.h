// A headless engine wired as the game is (InstallGameServices: its component and data-asset types
// among it), for the targets that build what they read (prefabs, layouts, data assets) or need the
// framework object.
#pragma once

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>
#include <optional>

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/engine.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "fuzz_support.h"
#include "startup/entry/game_services.h"

namespace fuzz {

/// The hash-backed dictionaries save their pairs in the hash table's order, which changes from
/// one load to the next; pairs are sorted by key here so that two saves compare by content.
inline void SortDictionaryPairs(nlohmann::json& j) {
  if (j.is_array()) {
    for (auto& e : j) SortDictionaryPairs(e);
    return;
  }
  if (!j.is_object()) return;
  for (auto& [k, v] : j.items()) SortDictionaryPairs(v);
  for (auto [keys, values] : {std::pair{"m_keys", "m_values"}, std::pair{"_keys", "_values"}}) {
    auto ks = j.find(keys), vs = j.find(values);
    if (ks == j.end() || vs == j.end() || !ks->is_array() || !vs->is_array() || ks->size() != vs->size()) continue;
    std::vector<std::pair<nlohmann::json, nlohmann::json>> pairs;
    for (size_t i = 0; i < ks->size(); ++i) pairs.emplace_back((*ks)[i], (*vs)[i]);
    std::sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.first.dump() < b.first.dump(); });
    for (size_t i = 0; i < pairs.size(); ++i) {
      (*ks)[i] = pairs[i].first;
      (*vs)[i] = pairs[i].second;
    }
  }
}

struct GameWorld {
  eng::Engine* engine = nullptr;
  eng::GameObject* framework = nullptr;
};
inline GameWorld& World() {
  static GameWorld world;
  return world;
}

inline void StartGameWorld() {
  // Kept to the end of the process and never destroyed: static destructors run in no useful order.
  GameWorld& world = World();
  if (world.engine) return;
  eng::EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  o.video = eng::VideoMode::None;
  world.engine = new eng::Engine(o);
  world.framework = fw::CreateFrameworkObject();
  VYQGameEntryBase::BindFrameworkComponents();
  InstallGameServices();  // the game's types and readers, as every run of the game has them
}

/// The saved form of a prefab built under an inactive holder (so nothing wakes), dictionary pairs
/// sorted; none when it does not build.
inline std::optional<eng::Json> BuildAndSave(const eng::Prefab& prefab) {
  eng::GameObject* holder = eng::GameObject::Create("FuzzHolder");
  holder->SetActive(false);
  eng::GameObject* root = eng::Instantiate(&prefab, holder->transform());
  std::optional<eng::Json> saved;
  if (root) {
    saved = eng::SavePrefab(root);
    SortDictionaryPairs(*saved);
  }
  eng::DestroyImmediate(holder);
  return saved;
}

/// Loads the shipped data tables the game reads its rows from (text form), as the start-up does,
/// for the targets whose services look rows up. Once per process; a table that fails aborts.
inline void LoadGameTables(const std::vector<std::string>& names) {
  StartGameWorld();
  static bool done = false;
  if (done) return;
  done = true;
  auto* config = World().framework->AddComponent<VYQConfigComponent>();
  config->LoadType = VYQLoadType::Text;
  VYQGameEntryBase::SetVYQConfig(config);
  static int answered = 0, failed = 0;
  auto* events = VYQGameEntryBase::Event();
  events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId,
                    fw::EventHandler::Lambda(&answered, [](const void*, const fw::GameEventArgs&) { ++answered; }));
  events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId,
                    fw::EventHandler::Lambda(&failed, [](const void*, const fw::GameEventArgs&) { ++answered, ++failed; }));
  for (const std::string& name : names)
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), name,
                                                VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text), nullptr);
  for (int i = 0; i < 600 && answered < int(names.size()); ++i) World().engine->RunFrames(1);
  Check(answered == int(names.size()) && failed == 0, "the shipped tables load");
}

}  // namespace fuzz
