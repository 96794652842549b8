// What the framework core needs of the UI image loader (UIUtils of the UI layer): emptying its
// caches on a restart or quit, the handler for sprite atlases that the engine requests late, and
// releasing every picture an owner (a form or entity, by its scene object's name) holds. The UI
// layer implements it and installs it with VYQGameEntryBase::SetUIImageCache at start-up.
#pragma once

#include <string>

class IVYQUIImageCache {
 public:
  virtual ~IVYQUIImageCache() = default;
  /// Empties every cache of the image loader (UIUtils.CleanCache).
  virtual void CleanCache() = 0;
  /// Starts answering the engine's late sprite-atlas requests (UIUtils.ReplaceAtlas2).
  virtual void RegisterAtlasHandler() = 0;
  /// Stops answering them.
  virtual void UnregisterAtlasHandler() = 0;
  /// Releases every picture recorded under the owner's name (UIUtils.UnloadDependencyObjFromAsset).
  /// The default gives back the resource component's bindings of that name.
  virtual void UnloadDependencyObjFromAsset(const std::string& ownerName);
  /// The installed loader's release, or the resource component's when none is installed.
  static void ReleaseOwner(const std::string& ownerName);
};
