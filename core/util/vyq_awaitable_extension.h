// Awaitable forms of the framework's callback-style operations, for routines that wait across
// frames:
//   auto tex = co_await VYQAwaitableExtension::AwaitLoadAsset<eng::Texture>(resource, "Assets/...");
//   auto body = co_await VYQAwaitableExtension::AwaitAddWebRequest(webRequest, url, {});
// Each kind (asset, scene, web request, download, entity) has one slot, so one await of a kind is
// pending at a time; a second one started while the first is pending fails at once with a
// fw::FrameworkException and leaves the first alone. A failed operation reaches the awaiting
// routine as a fw::FrameworkException carrying the framework's error message. The scene, web
// request, download and entity awaits complete through the handlers below, which the awaits
// subscribe to the bound event module (VYQGameEntryBase::Event()) on first use; without an event
// module those awaits fail at once. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/routine/task.h"
#include "framework/base/asset_loader.h"
#include "framework/event/game_event_args.h"
#include "framework/utility/framework_exception.h"

namespace fw {
class ResourceComponent;
class SceneComponent;
class WebRequestComponent;
class DownloadComponent;
class EntityComponent;
class Entity;
}  // namespace fw

class VYQAwaitableExtension {
 public:
  /// Loads one asset as T. An absent asset gives null; an asset of another type fails with
  /// std::bad_cast; a failed load fails with the framework's message.
  template <class T>
  static eng::Task<std::shared_ptr<T>> AwaitLoadAsset(fw::ResourceComponent* resource, std::string assetName) {
    std::shared_ptr<eng::Asset> asset = co_await LoadAssetRaw(resource, std::move(assetName), typeid(T));
    if (!asset) co_return nullptr;
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed) throw std::bad_cast();
    co_return typed;
  }
  /// Loads the names one after the other, each as whatever its file is (by extension: textures,
  /// prefabs, materials, fonts, clips, data assets, text for anything else); the results stand at
  /// their name's position. The first
  /// failure ends the await with its error (the later names are never requested).
  static eng::Task<std::vector<std::shared_ptr<eng::Asset>>> AwaitLoadAssets(fw::ResourceComponent* resource,
                                                                             std::vector<std::string> assetNames);
  /// True when the scene has loaded.
  static eng::Task<bool> AwaitLoadScene(fw::SceneComponent* scene, const std::string& sceneAssetName);
  /// The response body.
  static eng::Task<std::vector<uint8_t>> AwaitAddWebRequest(fw::WebRequestComponent* webRequest,
                                                            const std::string& uri,
                                                            const std::vector<uint8_t>& postData);
  /// True when the file has been downloaded to `downloadPath`.
  static eng::Task<bool> AwaitAddDownload(fw::DownloadComponent* download, const std::string& downloadPath,
                                          const std::string& uri);
  /// Waits for the entity with `entityId` that the caller shows next (the await itself shows
  /// nothing; the entity component's show events complete it with the shown entity).
  static eng::Task<fw::Entity*> AwaitShowEntity(fw::EntityComponent* entity, const std::type_info& logicType,
                                                int priority, int entityId);
  /// The same with entity data (any record with Id()).
  template <class TData>
  static eng::Task<fw::Entity*> AwaitShowEntity(fw::EntityComponent* entity, const std::type_info& logicType,
                                                int priority, const TData& data) {
    return AwaitShowEntity(entity, logicType, priority, int(data.Id()));
  }

  // Framework event handlers (subscribed by the awaits; public so a caller can route events).
  static void OnLoadSceneSuccess(const void* sender, const fw::GameEventArgs& e);
  static void OnLoadSceneFailure(const void* sender, const fw::GameEventArgs& e);
  static void OnWebRequestSuccess(const void* sender, const fw::GameEventArgs& e);
  static void OnWebRequestFailure(const void* sender, const fw::GameEventArgs& e);
  static void OnDownloadSuccess(const void* sender, const fw::GameEventArgs& e);
  static void OnDownloadFailure(const void* sender, const fw::GameEventArgs& e);
  static void OnShowEntitySuccess(const void* sender, const fw::GameEventArgs& e);
  static void OnShowEntityFailure(const void* sender, const fw::GameEventArgs& e);

  // The shared callback pair of asset loads.
  static void OnLoadAssetSuccess(const std::string& assetName, const std::shared_ptr<eng::Asset>& asset,
                                 float duration, const fw::UserData& userData);
  static void OnLoadAssetFailure(const std::string& assetName, fw::LoadResourceStatus status,
                                 const std::string& errorMessage, const fw::UserData& userData);

  /// Forgets every pending await (tests; an engine that is torn down).
  static void ResetForTests();

 private:
  static eng::Task<std::shared_ptr<eng::Asset>> LoadAssetRaw(fw::ResourceComponent* resource, std::string assetName,
                                                             const std::type_info& type);
};
