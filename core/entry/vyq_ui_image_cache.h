// What the entry base needs of the UI image loader (UIUtils of the UI layer): emptying its caches
// on a restart or quit, and the handler for sprite atlases that the engine requests late. The UI
// layer implements it and installs it with VYQGameEntryBase::SetUIImageCache at start-up.
#pragma once

class IVYQUIImageCache {
 public:
  virtual ~IVYQUIImageCache() = default;
  /// Empties every cache of the image loader (UIUtils.CleanCache).
  virtual void CleanCache() = 0;
  /// Starts answering the engine's late sprite-atlas requests (UIUtils.ReplaceAtlas2).
  virtual void RegisterAtlasHandler() = 0;
  /// Stops answering them.
  virtual void UnregisterAtlasHandler() = 0;
};
