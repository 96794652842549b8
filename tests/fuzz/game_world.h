// A headless engine wired as the game is (InstallGameServices: its component and data-asset types
// among it), for the targets that build what they read (prefabs, layouts, data assets) or need the
// framework object.
#pragma once

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>
#include <optional>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/runtime/engine.h"
#include "framework/base/framework_object.h"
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

inline void StartGameWorld() {
  // Kept to the end of the process and never destroyed: static destructors run in no useful order.
  static eng::Engine* engine = nullptr;
  if (engine) return;
  eng::EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  o.video = eng::VideoMode::None;
  engine = new eng::Engine(o);
  fw::CreateFrameworkObject();
  VYQGameEntryBase::BindFrameworkComponents();
  InstallGameServices();  // the game's types and readers, as every run of the game has them
}

}  // namespace fuzz
