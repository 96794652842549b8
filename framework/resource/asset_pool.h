// AssetPool: the resource module's loaded assets with use counts, and the target bindings of the
// UI image utilities (a scene target bound to one asset under a mark name, usually a form's name).
//
// A loaded asset stays in the pool while it has uses; once its uses reach zero it waits for the
// next release pass (ReleaseUnused), so closing and reopening a form finds it still loaded.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"

namespace fw {

class AssetPool {
 public:
  struct Entry {
    std::string name;
    std::type_index type;
    std::shared_ptr<eng::Asset> asset;
    int uses = 0;
  };

  /// The entry of an asset loaded under `name` as `type`, or null.
  Entry* Find(const std::string& name, std::type_index type);
  /// The first entry loaded under `name` (any type), or null.
  Entry* FindByName(const std::string& name);
  Entry* FindByAsset(const eng::Asset* asset);
  /// Adds a newly loaded asset with no use yet (an existing entry for the same asset is returned).
  Entry& Add(const std::string& name, std::type_index type, std::shared_ptr<eng::Asset> asset);
  /// Takes one more use.
  void Take(Entry& e) { ++e.uses; }
  /// Gives back one use; false (and a warning) for an asset the pool does not hold or has no use of.
  bool Give(const eng::Asset* asset);
  /// Drops every entry without uses. Returns how many were dropped.
  int ReleaseUnused();
  void Clear();

  int Uses(const std::string& name) const;
  int size() const { return int(entries_.size()); }

  // ---- bindings ----
  /// Binds `targetId` to `asset` under `mark`: a target already bound gives back the use of its
  /// old asset (when the pool holds it) and keeps its first mark; the binding holds the use that
  /// the caller took for `asset`.
  void Bind(const std::string& mark, int targetId, std::shared_ptr<eng::Asset> asset);
  /// Gives back the use of every binding made under `mark` and removes them. Returns how many.
  int Unbind(const std::string& mark);
  struct Binding {
    std::string mark;
    int targetId = 0;
    std::shared_ptr<eng::Asset> asset;
  };
  const Binding* FindBinding(int targetId) const;
  int bindingCount() const { return int(bindings_.size()); }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const eng::Asset*, Entry*> byAsset_;
  std::unordered_map<int, Binding> bindings_;
};

}  // namespace fw
