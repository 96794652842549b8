/*
 * Turns the framework's callback and event based operations into tasks a coroutine can await. Each
 * kind of operation has one static slot holding the completion source of the call in progress, and
 * a second call of that kind gets a failed task while the first is pending. Asset loads finish
 * through callbacks handed to the resource component; scenes, web requests, downloads and entities
 * finish through events, matched to the slot by scene name, serial id or entity id. Failures reach
 * the caller as a FrameworkException inside the task. The slots have no lock, so calls and
 * handlers must run on one thread.
 */
#include "core/util/vyq_awaitable_extension.h"

#include <cctype>
#include <climits>
#include <typeindex>
#include <exception>
#include <optional>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/assets/data_asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "framework/download/download_component.h"
#include "framework/entity/entity.h"
#include "framework/entity/entity_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/resource/resource_component.h"
#include "framework/scene/scene_component.h"
#include "framework/webrequest/web_request_component.h"

namespace {

template <class T>
using Tcs = eng::TaskCompletionSource<T>;

// One slot per kind of operation.
std::shared_ptr<Tcs<std::shared_ptr<eng::Asset>>> s_LoadAssetTcs;
std::shared_ptr<Tcs<bool>> s_SceneTcs;
// Scene events are matched by asset name; while this is empty it equals no name.
std::optional<std::string> s_LoadSceneAssetName;
std::shared_ptr<Tcs<std::vector<uint8_t>>> s_WebRequestTcs;
// Accepted serial ids are not negative, so this start value matches none of them. The id stays set
// after a request ends; from then on the empty slot is what turns events away.
int s_WebRequestSerialId = INT_MIN;
std::shared_ptr<Tcs<bool>> s_DownloadTcs;
int s_DownloadSerialId = INT_MIN;
std::shared_ptr<Tcs<fw::Entity*>> s_EntityTcs;
int s_EntitySerialId = INT_MIN;

const fw::LoadAssetCallbacks& s_LoadAssetCallbacks() {
  static const fw::LoadAssetCallbacks callbacks{&VYQAwaitableExtension::OnLoadAssetSuccess,
                                                &VYQAwaitableExtension::OnLoadAssetFailure};
  return callbacks;
}

// A finished source counts as free. The asset handlers leave theirs in the slot, so testing for
// null alone would block every load after the first.
template <class T>
bool Pending(const std::shared_ptr<Tcs<T>>& slot) {
  return slot && !slot->done();
}

// Gives a task that has already failed, so refusals surface at the co_await like later failures
// and callers need only one error path.
template <class T>
eng::Task<T> Failed(const std::string& message) {
  Tcs<T> tcs;
  tcs.SetException(std::make_exception_ptr(fw::FrameworkException(message)));
  return tcs.task();
}

// Takes the slot by reference in order to empty it; an empty slot is left alone.
template <class T>
void Fail(std::shared_ptr<Tcs<T>>& slot, const std::string& message) {
  auto tcs = std::move(slot);  // the slot is free before the awaiting routine resumes
  if (tcs) tcs->SetException(std::make_exception_ptr(fw::FrameworkException(message)));
}

/// Subscribes a handler to the bound event module once; false without an event module.
template <class Args, auto Handler>
bool Listen() {
  fw::EventComponent* events = VYQGameEntryBase::Event();
  if (!events) return false;
  auto h = fw::EventHandler::Of<Handler>();
  // The handlers are never unsubscribed here and every Await call comes through Listen, so without
  // the check they would pile up. Asking the module itself, rather than keeping a flag, also
  // covers an event module that has been replaced.
  if (!events->Check(Args::EventId, h)) events->Subscribe(Args::EventId, h);
  return true;
}

/// The asset class a file loads as when any kind of asset will do (an "object" load): the class
/// whose loader takes its extension, a text asset for anything else.
std::type_index ObjectTypeOf(const std::string& assetName) {
  // Without a '#', find gives npos and substr keeps the whole name.
  std::string path = assetName.substr(0, assetName.find('#'));
  size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  // The cast is needed because tolower is undefined for negative char values, which bytes outside
  // ASCII can be.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Must come before the extension tests: "icons.png#star" names a sprite inside the file, while
  // its extension alone would give a texture.
  if (assetName.find('#') != std::string::npos) return typeid(eng::Sprite);
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".svg") return typeid(eng::Texture);
  if (ext == ".prefab") return typeid(eng::Prefab);
  if (ext == ".mat") return typeid(eng::Material);
  if (ext == ".mesh") return typeid(eng::Mesh);
  if (ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".font") return typeid(eng::Font);
  if (ext == ".ogg" || ext == ".wav" || ext == ".mp3") return typeid(eng::AudioClip);
  if (ext == ".asset") return typeid(eng::DataAsset);
  if (ext == ".spriteatlas") return typeid(eng::SpriteAtlas);
  return typeid(eng::TextAsset);
}

}  // namespace

eng::Task<std::shared_ptr<eng::Asset>> VYQAwaitableExtension::LoadAssetRaw(fw::ResourceComponent* resource,
                                                                          std::string assetName,
                                                                          const std::type_info& type) {
  if (!resource) return Failed<std::shared_ptr<eng::Asset>>("no resource component to load " + assetName);
  if (Pending(s_LoadAssetTcs))
    return Failed<std::shared_ptr<eng::Asset>>("an asset load is already awaited; cannot load " + assetName);
  // The slot is filled before LoadAsset starts, so a callback that runs inside that call still
  // finds its source.
  s_LoadAssetTcs = std::make_shared<Tcs<std::shared_ptr<eng::Asset>>>();
  auto task = s_LoadAssetTcs->task();
  // Only a request for exactly eng::Asset is resolved from the file name; a more specific type is
  // passed on as it is.
  const std::type_index asType = type == typeid(eng::Asset) ? ObjectTypeOf(assetName) : std::type_index(type);
  resource->LoadAsset(assetName, asType, 0, s_LoadAssetCallbacks(), {});
  return task;
}

// Loads one asset after another, because the single slot would refuse parallel loads. Results keep
// the order of the names, and an empty list gives an empty result. The first failure leaves
// through co_await and the assets gathered so far are not returned. The names are taken by value
// since the coroutine can outlive the caller's list; the resource component must stay alive until
// the last load has started.
eng::Task<std::vector<std::shared_ptr<eng::Asset>>> VYQAwaitableExtension::AwaitLoadAssets(
    fw::ResourceComponent* resource, std::vector<std::string> assetNames) {
  std::vector<std::shared_ptr<eng::Asset>> assets(assetNames.size());
  for (size_t i = 0; i < assetNames.size(); ++i)
    assets[i] = co_await AwaitLoadAsset<eng::Asset>(resource, assetNames[i]);
  co_return assets;
}

void VYQAwaitableExtension::OnLoadAssetSuccess(const std::string&, const std::shared_ptr<eng::Asset>& asset, float,
                                               const fw::UserData&) {
  // The local copy keeps the source alive if the resumed routine starts another load and so
  // replaces the slot. The name is not compared: the callback is taken to belong to the one load
  // in progress.
  if (auto tcs = s_LoadAssetTcs) tcs->SetResult(asset);
}

void VYQAwaitableExtension::OnLoadAssetFailure(const std::string& assetName, fw::LoadResourceStatus,
                                               const std::string& errorMessage, const fw::UserData&) {
  // Falls back to the asset name so that the exception always carries a text.
  if (auto tcs = s_LoadAssetTcs)
    tcs->SetException(std::make_exception_ptr(
        fw::FrameworkException(errorMessage.empty() ? "cannot load " + assetName : errorMessage)));
}

// ---- scenes --------------------------------------------------------------------------------------

eng::Task<bool> VYQAwaitableExtension::AwaitLoadScene(fw::SceneComponent* scene, const std::string& sceneAssetName) {
  if (!scene) return Failed<bool>("no scene component to load " + sceneAssetName);
  if (Pending(s_SceneTcs)) return Failed<bool>("a scene load is already awaited; cannot load " + sceneAssetName);
  // Listening comes before the slot is filled, so a missing event module leaves no pending source
  // behind to block later loads.
  if (!Listen<fw::LoadSceneSuccessEventArgs, &OnLoadSceneSuccess>() ||
      !Listen<fw::LoadSceneFailureEventArgs, &OnLoadSceneFailure>())
    return Failed<bool>("no event component: cannot await the scene " + sceneAssetName);
  s_SceneTcs = std::make_shared<Tcs<bool>>();
  s_LoadSceneAssetName = sceneAssetName;
  // The task is taken before LoadScene because the handlers empty the slot; if the event came
  // during that call, s_SceneTcs would be null afterwards.
  auto task = s_SceneTcs->task();
  scene->LoadScene(sceneAssetName);
  return task;
}

void VYQAwaitableExtension::OnLoadSceneSuccess(const void*, const fw::GameEventArgs& e) {
  // The cast relies on Listen pairing this handler with the event id of the same argument type.
  auto& args = static_cast<const fw::LoadSceneSuccessEventArgs&>(e);
  if (!s_SceneTcs || s_LoadSceneAssetName != args.sceneAssetName) return;
  // Slot and name are both cleared before SetResult, since the resumed routine may await another
  // scene at once. Clearing them afterwards would wipe out that new wait.
  auto tcs = std::move(s_SceneTcs);
  s_LoadSceneAssetName.reset();
  tcs->SetResult(true);
}

void VYQAwaitableExtension::OnLoadSceneFailure(const void*, const fw::GameEventArgs& e) {
  auto& args = static_cast<const fw::LoadSceneFailureEventArgs&>(e);
  if (!s_SceneTcs || s_LoadSceneAssetName != args.sceneAssetName) return;
  // Cleared before Fail for the same reason as on success: the routine resumed by the exception
  // may already store a new name.
  s_LoadSceneAssetName.reset();
  Fail(s_SceneTcs, args.errorMessage);
}

// ---- web requests --------------------------------------------------------------------------------

eng::Task<std::vector<uint8_t>> VYQAwaitableExtension::AwaitAddWebRequest(fw::WebRequestComponent* webRequest,
                                                                          const std::string& uri,
                                                                          const std::vector<uint8_t>& postData) {
  using Bytes = std::vector<uint8_t>;
  if (!webRequest) return Failed<Bytes>("no web request component for " + uri);
  if (Pending(s_WebRequestTcs)) return Failed<Bytes>("a web request is already awaited; cannot request " + uri);
  if (!Listen<fw::WebRequestSuccessEventArgs, &OnWebRequestSuccess>() ||
      !Listen<fw::WebRequestFailureEventArgs, &OnWebRequestFailure>())
    return Failed<Bytes>("no event component: cannot await the request " + uri);
  std::optional<std::string> body;
  // The string serves as a byte container; building it from the range keeps zero bytes in the
  // data.
  if (!postData.empty()) body = std::string(postData.begin(), postData.end());  // none: a GET
  int serial = webRequest->AddWebRequest(uri, std::move(body));
  // A refusal returns before the slot is touched, so the next request is not blocked.
  if (serial < 0) return Failed<Bytes>("the web request module refused " + uri);
  // The serial id exists only once the request is added, so the slot is filled after the call,
  // unlike for scenes. The matching event has to arrive after AddWebRequest returns.
  s_WebRequestTcs = std::make_shared<Tcs<Bytes>>();
  s_WebRequestSerialId = serial;
  return s_WebRequestTcs->task();
}

void VYQAwaitableExtension::OnWebRequestSuccess(const void*, const fw::GameEventArgs& e) {
  auto& args = static_cast<const fw::WebRequestSuccessEventArgs&>(e);
  // The event is raised for other requests as well; those pass by without touching the slot.
  if (!s_WebRequestTcs || args.serialId != s_WebRequestSerialId) return;
  auto tcs = std::move(s_WebRequestTcs);
  tcs->SetResult(args.bytes);
}

void VYQAwaitableExtension::OnWebRequestFailure(const void*, const fw::GameEventArgs& e) {
  auto& args = static_cast<const fw::WebRequestFailureEventArgs&>(e);
  if (!s_WebRequestTcs || args.serialId != s_WebRequestSerialId) return;
  Fail(s_WebRequestTcs, args.errorMessage);
}

// ---- downloads -----------------------------------------------------------------------------------

eng::Task<bool> VYQAwaitableExtension::AwaitAddDownload(fw::DownloadComponent* download,
                                                        const std::string& downloadPath, const std::string& uri) {
  if (!download) return Failed<bool>("no download component for " + uri);
  if (Pending(s_DownloadTcs)) return Failed<bool>("a download is already awaited; cannot download " + uri);
  if (!Listen<fw::DownloadSuccessEventArgs, &OnDownloadSuccess>() ||
      !Listen<fw::DownloadFailureEventArgs, &OnDownloadFailure>())
    return Failed<bool>("no event component: cannot await the download " + uri);
  int serial = download->AddDownload(downloadPath, uri);
  // As with web requests, a negative id means refused and leaves the slot free.
  if (serial < 0) return Failed<bool>("the download module refused " + uri);
  s_DownloadTcs = std::make_shared<Tcs<bool>>();
  s_DownloadSerialId = serial;
  return s_DownloadTcs->task();
}

void VYQAwaitableExtension::OnDownloadSuccess(const void*, const fw::GameEventArgs& e) {
  auto& args = static_cast<const fw::DownloadSuccessEventArgs&>(e);
  if (!s_DownloadTcs || args.serialId != s_DownloadSerialId) return;
  auto tcs = std::move(s_DownloadTcs);
  // The result is never false: a failed download arrives as an exception instead.
  tcs->SetResult(true);
}

void VYQAwaitableExtension::OnDownloadFailure(const void*, const fw::GameEventArgs& e) {
  auto& args = static_cast<const fw::DownloadFailureEventArgs&>(e);
  if (!s_DownloadTcs || args.serialId != s_DownloadSerialId) return;
  Fail(s_DownloadTcs, args.errorMessage);
}

// ---- entities ------------------------------------------------------------------------------------

eng::Task<fw::Entity*> VYQAwaitableExtension::AwaitShowEntity(fw::EntityComponent* entity, const std::type_info&,
                                                              int, int entityId) {
  // Only waits for the entity and does not show it; the component is merely checked for null, and
  // the type and the unnamed int are ignored. The show request has to be made separately, and an
  // event raised before this call is missed because the slot is still empty.
  if (!entity) return Failed<fw::Entity*>("no entity component to show entity " + std::to_string(entityId));
  if (Pending(s_EntityTcs))
    return Failed<fw::Entity*>("an entity is already awaited; cannot await entity " + std::to_string(entityId));
  if (!Listen<fw::ShowEntitySuccessEventArgs, &OnShowEntitySuccess>() ||
      !Listen<fw::ShowEntityFailureEventArgs, &OnShowEntityFailure>())
    return Failed<fw::Entity*>("no event component: cannot await entity " + std::to_string(entityId));
  s_EntityTcs = std::make_shared<Tcs<fw::Entity*>>();
  // The caller chooses the entity id, so the slot can be ready before any event for it is raised.
  s_EntitySerialId = entityId;
  return s_EntityTcs->task();
}

void VYQAwaitableExtension::OnShowEntitySuccess(const void*, const fw::GameEventArgs& e) {
  auto& args = static_cast<const fw::ShowEntitySuccessEventArgs&>(e);
  if (!s_EntityTcs || args.entityId != s_EntitySerialId) return;
  // The awaiting routine gets the shown entity, instead of waiting for ever.
  auto tcs = std::move(s_EntityTcs);
  tcs->SetResult(args.entity);
}

void VYQAwaitableExtension::OnShowEntityFailure(const void*, const fw::GameEventArgs& e) {
  auto& args = static_cast<const fw::ShowEntityFailureEventArgs&>(e);
  // Entities shown by other code raise the same event, so the id decides whether it ends this
  // wait.
  if (!s_EntityTcs || args.entityId != s_EntitySerialId) return;
  Fail(s_EntityTcs, args.errorMessage);
}

// Drops the sources without completing them, so a routine still waiting gets no result from here.
// Event subscriptions stay in place; the empty slots make the handlers ignore late events, and the
// check in Listen prevents a second subscription.
void VYQAwaitableExtension::ResetForTests() {
  s_LoadAssetTcs.reset();
  s_SceneTcs.reset();
  s_LoadSceneAssetName.reset();
  s_WebRequestTcs.reset();
  s_WebRequestSerialId = INT_MIN;
  s_DownloadTcs.reset();
  s_DownloadSerialId = INT_MIN;
  s_EntityTcs.reset();
  s_EntitySerialId = INT_MIN;
}
