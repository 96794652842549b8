// IAssetLoader: how framework modules (data tables, dictionaries, config, forms, entities, sounds,
// scenes) load their assets by "Assets/..." path.
//
// The resource module provides it once it exists (any framework module that also derives from
// IAssetLoader is picked up); until then, and in tests, a built-in loader over eng::Assets serves.
//
/// Contract of LoadAsset: exactly one callback, on the main thread, in a later frame than the call.
/// A success holds one reference on the asset for the caller, given back with UnloadAsset.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "framework/base/user_data.h"

namespace fw {

enum class LoadResourceStatus { Success = 0, NotExist, NotReady, DependencyError, TypeError, AssetError };
const char* LoadResourceStatusName(LoadResourceStatus s);

using LoadAssetSuccessCallback = std::function<void(const std::string& assetName, const std::shared_ptr<eng::Asset>& asset,
                                                    float duration, const UserData& userData)>;
using LoadAssetFailureCallback = std::function<void(const std::string& assetName, LoadResourceStatus status,
                                                    const std::string& errorMessage, const UserData& userData)>;

struct LoadAssetCallbacks {
  LoadAssetSuccessCallback success;
  LoadAssetFailureCallback failure;
};

class IAssetLoader {
 public:
  virtual ~IAssetLoader() = default;
  /// Loads `assetName` as `assetType` (an eng::Asset class). Higher priority loads are served first.
  virtual void LoadAsset(const std::string& assetName, std::type_index assetType, int priority,
                         const LoadAssetCallbacks& callbacks, const UserData& userData) = 0;
  /// Gives back one reference taken by a successful load.
  virtual void UnloadAsset(const std::shared_ptr<eng::Asset>& asset) = 0;
  /// Whether the asset exists (can be loaded).
  virtual bool HasAsset(const std::string& assetName) const = 0;
};

/// Loader over eng::Assets: requests complete in a later frame, in priority order, with reference
/// counts per loaded asset.
class BuiltinAssetLoader : public IAssetLoader {
 public:
  static BuiltinAssetLoader& Instance();

  void LoadAsset(const std::string& assetName, std::type_index assetType, int priority,
                 const LoadAssetCallbacks& callbacks, const UserData& userData) override;
  void UnloadAsset(const std::shared_ptr<eng::Asset>& asset) override;
  bool HasAsset(const std::string& assetName) const override;

  /// Completes the requests made in earlier frames (the framework calls this each frame).
  void Update();
  /// Drops pending requests and references (framework shutdown, tests).
  void Reset();

  /// References held through this loader on the asset loaded from `assetName` (any type).
  int ReferenceCount(const std::string& assetName) const;
  /// Assets with at least one reference.
  int LoadedAssetCount() const { return int(held_.size()); }
  int PendingCount() const { return int(pending_.size()); }

 private:
  struct Request {
    std::string assetName;
    std::type_index type;
    int priority;
    int frame;
    long order;
    double startTime;
    LoadAssetCallbacks callbacks;
    UserData userData;
  };
  struct Held {
    std::shared_ptr<eng::Asset> asset;
    int refs = 0;
  };
  std::vector<Request> pending_;
  std::vector<Request> running_;
  std::unordered_map<const eng::Asset*, Held> held_;
  long nextOrder_ = 0;
};

/// The loader in use: a registered framework module implementing IAssetLoader, else the built-in one.
IAssetLoader& AssetLoader();

/// Loads an asset as raw text/bytes (eng::TextAsset) through AssetLoader() and gives the reference
/// back at once. Exactly one of the callbacks runs, in a later frame.
void LoadAssetText(const std::string& assetName, int priority, const UserData& userData,
                   std::function<void(const std::string& bytes, float duration, const UserData& userData)> success,
                   std::function<void(LoadResourceStatus status, const std::string& error, const UserData& userData)> failure);

}  // namespace fw
