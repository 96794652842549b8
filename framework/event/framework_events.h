// The framework's own event records. Each class has a stable EventId (FW_EVENT_ID) to subscribe
// with, and a Create(...) that takes a record from the reference pool.
//
// Success / failure pairs are raised exactly once per request, on the main thread, in a later frame
// than the request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/user_data.h"
#include "framework/event/game_event_args.h"
#include "framework/pool/reference_pool.h"

namespace fw {

// Forward declarations are enough because the records hold these types only by raw pointer; a
// handler that uses the object includes its header itself.
class Entity;
class UIForm;

// ---- asset-backed loads: config, data table, dictionary ------------------------------------------

/// Common fields of "an asset was read" records.
class AssetLoadEventArgs : public GameEventArgs {
 public:
  // These fields sit in the base so that one handler subscribed to both a success and a failure id
  // can read either record through it. The base does not implement Id(), so it stays abstract and
  // only the macro-made classes can be instantiated.
  std::string assetName;
  std::string errorMessage;  // failures only
  float duration = 0;        // successes only: seconds from request to completion
  UserData userData;
  // Returns each field to its initial value, so that a reused instance carries no name, error or
  // user data over from an earlier load. A field added to the class must be reset here too.
  void Clear() override {
    assetName.clear();
    errorMessage.clear();
    duration = 0;
    userData.Reset();
  }

 protected:
  // Builds the concrete record T for the Create functions. It writes all four fields for both
  // outcomes, so the result does not depend on what the instance held before. The caller owns the
  // record until it hands it to Fire or FireNow.
  template <class T>
  static T* Make(const std::string& asset, float dur, const std::string& error, const UserData& ud) {
    T* e = ReferencePool::Acquire<T>();
    e->assetName = asset;
    e->duration = dur;
    e->errorMessage = error;
    e->userData = ud;
    return e;
  }
};

// Success variant: takes a duration and passes an empty error text. FW_EVENT_ID hashes the class
// name given to the macro, so renaming a class also changes its EventId.
#define FW_ASSET_LOAD_SUCCESS(Class)                                                   \
  class Class : public AssetLoadEventArgs {                                            \
    FW_EVENT_ID(Class)                                                                 \
   public:                                                                             \
    static Class* Create(const std::string& asset, float dur, const UserData& ud) {    \
      return Make<Class>(asset, dur, std::string(), ud);                               \
    }                                                                                  \
  };
// Failure variant: takes the error text and fixes the duration at 0, so a handler must not read a
// load time from it.
#define FW_ASSET_LOAD_FAILURE(Class)                                                                \
  class Class : public AssetLoadEventArgs {                                                         \
    FW_EVENT_ID(Class)                                                                              \
   public:                                                                                          \
    static Class* Create(const std::string& asset, const std::string& error, const UserData& ud) {  \
      return Make<Class>(asset, 0, error, ud);                                                      \
    }                                                                                               \
  };

// Each use defines a full class whose EventId is computed at compile time; a handler subscribes
// with, for example, LoadConfigSuccessEventArgs::EventId. The macros are undefined afterwards so
// that they do not leak into files including this header.
FW_ASSET_LOAD_SUCCESS(LoadConfigSuccessEventArgs)
FW_ASSET_LOAD_FAILURE(LoadConfigFailureEventArgs)
FW_ASSET_LOAD_SUCCESS(LoadDataTableSuccessEventArgs)
FW_ASSET_LOAD_FAILURE(LoadDataTableFailureEventArgs)
FW_ASSET_LOAD_SUCCESS(LoadDictionarySuccessEventArgs)
FW_ASSET_LOAD_FAILURE(LoadDictionaryFailureEventArgs)
#undef FW_ASSET_LOAD_SUCCESS
#undef FW_ASSET_LOAD_FAILURE

// ---- web requests ---------------------------------------------------------------------------------

class WebRequestEventArgs : public GameEventArgs {
 public:
  // Subscription is by event type, so a handler sees the records of other callers' requests as
  // well and uses this number to pick out its own.
  int serialId = 0;
  std::string uri;
  // text() builds a new string from these on each call, so keep the result if it is needed twice.
  // Zero bytes inside the body are kept, because the string is built from a range.
  std::vector<uint8_t> bytes;  // success: the response body
  std::string errorMessage;    // failure
  UserData userData;
  void Clear() override {
    serialId = 0;
    uri.clear();
    // Clearing a vector keeps its capacity: a reused record can take a later body of the same size
    // without allocating, and holds on to the largest buffer it has needed.
    bytes.clear();
    errorMessage.clear();
    userData.Reset();
  }
  /// The response body as text (UTF-8 as sent).
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// Create fills only what the three events share. The raising code adds bytes on success or
// errorMessage on failure to the returned record, and must do so before firing, when ownership
// passes to the event component.
#define FW_WEB_EVENT(Class)                                                                   \
  class Class : public WebRequestEventArgs {                                                  \
    FW_EVENT_ID(Class)                                                                        \
   public:                                                                                    \
    static Class* Create(int serial, const std::string& u, const UserData& ud) {              \
      Class* e = ReferencePool::Acquire<Class>();                                             \
      e->serialId = serial;                                                                   \
      e->uri = u;                                                                             \
      e->userData = ud;                                                                       \
      return e;                                                                               \
    }                                                                                         \
  };
// Separate types give separate ids, so a handler that cares only about failures subscribes to that
// one and needs no test of the outcome.
FW_WEB_EVENT(WebRequestStartEventArgs)
FW_WEB_EVENT(WebRequestSuccessEventArgs)
FW_WEB_EVENT(WebRequestFailureEventArgs)
#undef FW_WEB_EVENT

// ---- downloads --------------------------------------------------------------------------------------

class DownloadEventArgs : public GameEventArgs {
 public:
  int serialId = 0;
  std::string downloadPath;
  std::string downloadUri;
  // 64 bits wide because an int ends at 2147483647 bytes, while a 3 GiB file has 3221225472.
  int64_t currentLength = 0;  // bytes on disk so far (start, update, success)
  std::string errorMessage;   // failure
  UserData userData;
  void Clear() override {
    serialId = 0;
    downloadPath.clear();
    downloadUri.clear();
    currentLength = 0;
    errorMessage.clear();
    userData.Reset();
  }
};

// Here Create takes the byte count for all four events, failure included, but has no parameter for
// the error. The raising code assigns errorMessage on the returned record before firing it.
#define FW_DOWNLOAD_EVENT(Class)                                                                  \
  class Class : public DownloadEventArgs {                                                        \
    FW_EVENT_ID(Class)                                                                            \
   public:                                                                                        \
    static Class* Create(int serial, const std::string& path, const std::string& u, int64_t len,  \
                         const UserData& ud) {                                                    \
      Class* e = ReferencePool::Acquire<Class>();                                                 \
      e->serialId = serial;                                                                       \
      e->downloadPath = path;                                                                     \
      e->downloadUri = u;                                                                         \
      e->currentLength = len;                                                                     \
      e->userData = ud;                                                                           \
      return e;                                                                                   \
    }                                                                                             \
  };
FW_DOWNLOAD_EVENT(DownloadStartEventArgs)
FW_DOWNLOAD_EVENT(DownloadUpdateEventArgs)
FW_DOWNLOAD_EVENT(DownloadSuccessEventArgs)
FW_DOWNLOAD_EVENT(DownloadFailureEventArgs)
#undef FW_DOWNLOAD_EVENT

// ---- resource updates (one file of a resource group) -------------------------------------------------

class ResourceUpdateEventArgs : public GameEventArgs {
 public:
  // One class holds the union of what the five update events need, so which fields mean something
  // depends on the event received. Unlike the other bases here it carries no userData; a handler
  // matches on groupName and name.
  std::string groupName;      // the resource group being updated
  std::string name;           // the resource (file) name
  std::string downloadPath;
  std::string downloadUri;
  int64_t currentLength = 0;  // changed: bytes so far
  int64_t length = 0;         // success: file length
  int64_t compressedLength = 0;
  int retryCount = 0;         // start / failure: retries of this file so far
  int totalRetryCount = 0;    // failure: the retry limit
  std::string errorMessage;   // failure
  // This reset matters more than in the other records, because Create below writes no field at
  // all: a value missed here could show up in a later, unrelated event.
  void Clear() override {
    groupName.clear();
    name.clear();
    downloadPath.clear();
    downloadUri.clear();
    currentLength = length = compressedLength = 0;
    retryCount = totalRetryCount = 0;
    errorMessage.clear();
  }
};

// Create takes no arguments since the events use different subsets of the fields. The raising code
// sets the ones that apply before firing, and the others should read as empty or zero.
#define FW_RESOURCE_UPDATE_EVENT(Class)                                      \
  class Class : public ResourceUpdateEventArgs {                             \
    FW_EVENT_ID(Class)                                                       \
   public:                                                                   \
    static Class* Create() { return ReferencePool::Acquire<Class>(); }      \
  };
FW_RESOURCE_UPDATE_EVENT(ResourceUpdateStartEventArgs)
FW_RESOURCE_UPDATE_EVENT(ResourceUpdateChangedEventArgs)
FW_RESOURCE_UPDATE_EVENT(ResourceUpdateSuccessEventArgs)
FW_RESOURCE_UPDATE_EVENT(ResourceUpdateFailureEventArgs)
FW_RESOURCE_UPDATE_EVENT(ResourceUpdateAllCompleteEventArgs)
#undef FW_RESOURCE_UPDATE_EVENT

// ---- entities ------------------------------------------------------------------------------------

class ShowEntitySuccessEventArgs : public GameEventArgs {
  // Outside the macros the name has to be repeated by hand, and it must match the class: the id is
  // hashed from this text, so a name copied from another record would make both share one id and
  // its handlers.
  FW_EVENT_ID(ShowEntitySuccessEventArgs)
 public:
  // Not owned: Clear only drops the pointer. A handler that needs the entity later keeps entityId
  // and looks it up again instead of storing this.
  Entity* entity = nullptr;  // valid during delivery
  int entityId = 0;
  std::string entityAssetName;
  std::string entityGroupName;
  float duration = 0;
  UserData userData;
  void Clear() override {
    // Nulled so that a pooled record does not keep the address of an entity that may be gone when
    // the record is reused.
    entity = nullptr;
    entityId = 0;
    entityAssetName.clear();
    entityGroupName.clear();
    duration = 0;
    userData.Reset();
  }
};

class ShowEntityFailureEventArgs : public GameEventArgs {
  FW_EVENT_ID(ShowEntityFailureEventArgs)
 public:
  // There is no entity pointer on failure; a handler matches its request by this id, and by the
  // asset and group names.
  int entityId = 0;
  std::string entityAssetName;
  std::string entityGroupName;
  std::string errorMessage;
  UserData userData;
  void Clear() override {
    entityId = 0;
    entityAssetName.clear();
    entityGroupName.clear();
    errorMessage.clear();
    userData.Reset();
  }
};

class HideEntityCompleteEventArgs : public GameEventArgs {
  FW_EVENT_ID(HideEntityCompleteEventArgs)
 public:
  // The entity is described by value, without a pointer, so the record stays readable in a queued
  // delivery even if the instance has been recycled or destroyed in the meantime.
  int entityId = 0;
  std::string entityAssetName;
  std::string entityGroupName;
  UserData userData;
  void Clear() override {
    entityId = 0;
    entityAssetName.clear();
    entityGroupName.clear();
    userData.Reset();
  }
};

// ---- UI forms --------------------------------------------------------------------------------------

class OpenUIFormSuccessEventArgs : public GameEventArgs {
  FW_EVENT_ID(OpenUIFormSuccessEventArgs)
 public:
  // Not owned, like the entity pointer above; a handler that wants to refer to the form later
  // keeps serialId.
  UIForm* uiForm = nullptr;  // valid during delivery
  // Tells apart several forms opened from the same asset, which uiFormAssetName alone cannot do.
  int serialId = 0;
  std::string uiFormAssetName;
  std::string uiGroupName;
  float duration = 0;
  UserData userData;
  void Clear() override {
    uiForm = nullptr;
    serialId = 0;
    uiFormAssetName.clear();
    uiGroupName.clear();
    duration = 0;
    userData.Reset();
  }
};

class OpenUIFormFailureEventArgs : public GameEventArgs {
  FW_EVENT_ID(OpenUIFormFailureEventArgs)
 public:
  int serialId = 0;
  std::string uiFormAssetName;
  std::string uiGroupName;
  bool pauseCoveredUIForm = false;
  std::string errorMessage;
  UserData userData;
  void Clear() override {
    serialId = 0;
    uiFormAssetName.clear();
    uiGroupName.clear();
    // Back to the initial false, so a reused record cannot report true from an earlier failure.
    pauseCoveredUIForm = false;
    errorMessage.clear();
    userData.Reset();
  }
};

class CloseUIFormCompleteEventArgs : public GameEventArgs {
  FW_EVENT_ID(CloseUIFormCompleteEventArgs)
 public:
  // As with a hidden entity, only values are kept, so nothing here depends on the form object
  // still existing when the record is delivered.
  int serialId = 0;
  std::string uiFormAssetName;
  std::string uiGroupName;
  UserData userData;
  void Clear() override {
    serialId = 0;
    uiFormAssetName.clear();
    uiGroupName.clear();
    userData.Reset();
  }
};

// ---- scenes ----------------------------------------------------------------------------------------

class SceneEventArgs : public GameEventArgs {
 public:
  // The one key of a scene event: there is no serial id, so handlers compare this name to find
  // their own load or unload.
  std::string sceneAssetName;
  std::string errorMessage;         // failures
  float duration = 0;               // load success
  float progress = 0;               // update: 0..1
  std::string dependencyAssetName;  // dependency progress
  // With 3 of 12 dependencies loaded these are 3 and 12. Both start at 0, so a handler computing a
  // fraction has to check totalCount before dividing.
  int loadedCount = 0, totalCount = 0;
  UserData userData;
  void Clear() override {
    sceneAssetName.clear();
    errorMessage.clear();
    duration = progress = 0;
    dependencyAssetName.clear();
    loadedCount = totalCount = 0;
    userData.Reset();
  }
};

// Create sets only the scene name and user data, the two values common to loading and unloading.
// Error text, duration, progress and dependency counts are assigned on the returned record before
// it is fired.
#define FW_SCENE_EVENT(Class)                                                          \
  class Class : public SceneEventArgs {                                                \
    FW_EVENT_ID(Class)                                                                 \
   public:                                                                             \
    static Class* Create(const std::string& scene, const UserData& ud) {               \
      Class* e = ReferencePool::Acquire<Class>();                                      \
      e->sceneAssetName = scene;                                                       \
      e->userData = ud;                                                                \
      return e;                                                                        \
    }                                                                                  \
  };
// Loading and unloading have separate ids, so a handler for one is not called for the other,
// although both kinds of record share the same fields.
FW_SCENE_EVENT(LoadSceneSuccessEventArgs)
FW_SCENE_EVENT(LoadSceneFailureEventArgs)
FW_SCENE_EVENT(LoadSceneUpdateEventArgs)
FW_SCENE_EVENT(LoadSceneDependencyAssetEventArgs)
FW_SCENE_EVENT(UnloadSceneSuccessEventArgs)
FW_SCENE_EVENT(UnloadSceneFailureEventArgs)
#undef FW_SCENE_EVENT

// ---- sounds ----------------------------------------------------------------------------------------

class PlaySoundEventArgs : public GameEventArgs {
 public:
  // Distinguishes plays of the same sound, whose asset and group names are identical.
  int serialId = 0;
  std::string soundAssetName;
  std::string soundGroupName;
  std::string errorMessage;  // failure
  float duration = 0;        // success: load time
  UserData userData;
  void Clear() override {
    serialId = 0;
    soundAssetName.clear();
    soundGroupName.clear();
    errorMessage.clear();
    duration = 0;
    userData.Reset();
  }
};

// Create covers what success and failure share; the raising code then adds duration or
// errorMessage. Until it does, they should hold the 0 and the empty text that Clear leaves.
#define FW_SOUND_EVENT(Class)                                                                    \
  class Class : public PlaySoundEventArgs {                                                      \
    FW_EVENT_ID(Class)                                                                           \
   public:                                                                                       \
    static Class* Create(int serial, const std::string& asset, const std::string& group,         \
                         const UserData& ud) {                                                   \
      Class* e = ReferencePool::Acquire<Class>();                                                \
      e->serialId = serial;                                                                      \
      e->soundAssetName = asset;                                                                 \
      e->soundGroupName = group;                                                                 \
      e->userData = ud;                                                                          \
      return e;                                                                                  \
    }                                                                                            \
  };
FW_SOUND_EVENT(PlaySoundSuccessEventArgs)
FW_SOUND_EVENT(PlaySoundFailureEventArgs)
#undef FW_SOUND_EVENT

}  // namespace fw
