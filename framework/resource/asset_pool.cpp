/*
 * Holds loaded assets with their use counts and remembers which target is bound to which asset.
 * Entries are searched in load order by name, or through byAsset_ by pointer, and both containers
 * must change together. A count of zero only marks an entry for ReleaseUnused.
 */
#include "framework/resource/asset_pool.h"

#include <algorithm>

#include "engine/core/log.h"

namespace fw {

AssetPool::Entry* AssetPool::Find(const std::string& name, std::type_index type) {
  for (auto& e : entries_)
    if (e->type == type && e->name == name) return e.get();
  return nullptr;
}

AssetPool::Entry* AssetPool::FindByName(const std::string& name) {
  for (auto& e : entries_)
    if (e->name == name) return e.get();
  return nullptr;
}

AssetPool::Entry* AssetPool::FindByAsset(const eng::Asset* asset) {
  auto it = byAsset_.find(asset);
  return it == byAsset_.end() ? nullptr : it->second;
}

AssetPool::Entry& AssetPool::Add(const std::string& name, std::type_index type, std::shared_ptr<eng::Asset> asset) {
  // An asset already held keeps its first name and type; a second entry would split its use count.
  if (Entry* e = FindByAsset(asset.get())) return *e;
  // Entries sit behind unique_ptr, so the pointers in byAsset_ survive growth of the vector.
  entries_.push_back(std::make_unique<Entry>(Entry{name, type, std::move(asset), 0}));
  Entry* e = entries_.back().get();
  byAsset_[e->asset.get()] = e;
  return *e;
}

bool AssetPool::Give(const eng::Asset* asset) {
  Entry* e = FindByAsset(asset);
  if (!e) {
    eng::Log::Warning("Unload of an asset the resource module does not hold: '" +
                      std::string(asset ? asset->path() : "") + "'");
    return false;
  }
  if (e->uses <= 0) {
    eng::Log::Warning("Unload of '" + e->name + "' more often than it was loaded");
    return false;
  }
  --e->uses;
  return true;
}

int AssetPool::ReleaseUnused() {
  int n = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if ((*it)->uses <= 0) {
      // The index goes first, because its key is read from the entry that the next line frees.
      byAsset_.erase((*it)->asset.get());
      it = entries_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

void AssetPool::Clear() {
  bindings_.clear();
  byAsset_.clear();
  entries_.clear();
}

int AssetPool::Uses(const std::string& name) const {
  int n = 0;
  for (auto& e : entries_)
    if (e->name == name) n += e->uses;
  return n;
}

void AssetPool::Bind(const std::string& mark, int targetId, std::shared_ptr<eng::Asset> asset) {
  auto it = bindings_.find(targetId);
  if (it == bindings_.end()) {
    bindings_.emplace(targetId, Binding{mark, targetId, std::move(asset)});
    return;
  }
  Binding& b = it->second;
  // The same asset bound again nets to one use: the caller's take makes 1 into 2 and this gives
  // one back.
  if (b.asset && FindByAsset(b.asset.get())) Give(b.asset.get());
  if (b.asset != asset) b.asset = std::move(asset);
}

int AssetPool::Unbind(const std::string& mark) {
  std::vector<int> ids;
  for (auto& [id, b] : bindings_)
    if (b.mark == mark) {
      if (b.asset && FindByAsset(b.asset.get())) Give(b.asset.get());
      // Ids are gathered first, since erasing inside the range loop would invalidate its iterator.
      ids.push_back(id);
    }
  for (int id : ids) bindings_.erase(id);
  return int(ids.size());
}

const AssetPool::Binding* AssetPool::FindBinding(int targetId) const {
  auto it = bindings_.find(targetId);
  return it == bindings_.end() ? nullptr : &it->second;
}

}  // namespace fw
