// VYQGameEntryBase: the static accessors through which every part of the game reaches the
// framework's modules and the game's own framework components, plus the entry object's tear-down.
//
// The game's entry object (GameEntry) derives from this component and binds the accessors once at
// start-up (BindFrameworkComponents, then the game's own); everything else only reads them. The
// accessors are weak: a component that has been destroyed reads as null, so a reader treats an
// empty accessor as "not available". Main thread only.
#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "framework/base/framework_component.h"
#include "framework/localization/language.h"

namespace eng {
class Camera;
class CanvasScaler;
}  // namespace eng

namespace fw {
class BaseComponent;
class DataNodeComponent;
class DataTableComponent;
class DebuggerComponent;
class DownloadComponent;
class EntityComponent;
class EventComponent;
class FsmComponent;
class LocalizationComponent;
class NetworkComponent;
class ObjectPoolComponent;
class ProcedureComponent;
class ResourceComponent;
class SceneComponent;
class SettingComponent;
class SoundComponent;
class UIComponent;
class WebRequestComponent;
class ConfigComponent;
}  // namespace fw

class PlatformComponentBase;
class VYQConfigComponent;
class VYQResourceLoaderComponentBase;
class IVYQUIImageCache;

/// A weak reference to a scene-owned component that may be declared before its class is complete:
/// reading needs nothing of T, binding (a template) is compiled where T is known.
template <class T>
class EntrySlot {
 public:
  T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
  template <class U>
  void set(U* p) {
    static_assert(std::is_convertible_v<U*, T*>, "bound component is not of the accessor's type");
    ptr_ = p;
    if (p) life_ = static_cast<const eng::Object*>(p)->life();
    else life_.reset();
  }
  void set(std::nullptr_t) {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<eng::LifeToken> life_;
};

#define SV_ENTRY_ACCESSOR(Type, Name)                                \
 public:                                                              \
  static Type* Name() { return s_##Name.get(); }                      \
  template <class U>                                                  \
  static void Set##Name(U* value) {                                   \
    s_##Name.set(value);                                              \
  }                                                                   \
  static void Set##Name(std::nullptr_t) { s_##Name.set(nullptr); }    \
                                                                      \
 private:                                                             \
  static inline EntrySlot<Type> s_##Name;

class VYQGameEntryBase : public eng::Component {
  ENG_COMPONENT(VYQGameEntryBase)

  // Framework modules, cleared by Init.
  SV_ENTRY_ACCESSOR(fw::BaseComponent, Base)
  SV_ENTRY_ACCESSOR(fw::DataNodeComponent, DataNode)
  SV_ENTRY_ACCESSOR(fw::DataTableComponent, DataTable)
  SV_ENTRY_ACCESSOR(fw::DebuggerComponent, Debugger)
  SV_ENTRY_ACCESSOR(fw::DownloadComponent, Download)
  SV_ENTRY_ACCESSOR(fw::EntityComponent, Entity)
  SV_ENTRY_ACCESSOR(fw::EventComponent, Event)
  SV_ENTRY_ACCESSOR(fw::FsmComponent, Fsm)
  SV_ENTRY_ACCESSOR(fw::LocalizationComponent, Localization)
  SV_ENTRY_ACCESSOR(fw::NetworkComponent, Network)
  SV_ENTRY_ACCESSOR(fw::ObjectPoolComponent, ObjectPool)
  SV_ENTRY_ACCESSOR(fw::ProcedureComponent, Procedure)
  SV_ENTRY_ACCESSOR(fw::ResourceComponent, Resource)
  SV_ENTRY_ACCESSOR(fw::SceneComponent, Scene)
  SV_ENTRY_ACCESSOR(fw::SettingComponent, Setting)
  SV_ENTRY_ACCESSOR(fw::SoundComponent, Sound)
  SV_ENTRY_ACCESSOR(fw::UIComponent, UI)
  SV_ENTRY_ACCESSOR(fw::WebRequestComponent, WebRequest)
  SV_ENTRY_ACCESSOR(fw::ConfigComponent, Config)
  SV_ENTRY_ACCESSOR(PlatformComponentBase, Platform)
  // The game's own components, kept by Init.
  SV_ENTRY_ACCESSOR(VYQConfigComponent, VYQConfig)
  SV_ENTRY_ACCESSOR(eng::Camera, UICamera)
  SV_ENTRY_ACCESSOR(eng::Camera, MainCamera)
  SV_ENTRY_ACCESSOR(eng::CanvasScaler, CanvasScaler)
  SV_ENTRY_ACCESSOR(eng::Component, Hotfix)
  SV_ENTRY_ACCESSOR(VYQResourceLoaderComponentBase, ResourceLoader)

 public:
  /// True once the entry object has been destroyed; work that arrives later is refused.
  static bool IsDestroy() { return s_isDestroy; }
  static void SetIsDestroy(bool value) { s_isDestroy = value; }

  /// Empties the framework accessors (Base .. Config) and Platform; the game's own stay.
  static void Init();
  /// Binds Base .. Config, in that order, to the live framework modules (null where a module is
  /// missing). The entry object calls this first when it starts.
  static void BindFrameworkComponents();

  /// Shuts the framework down. Restart and Quit first empty every cache of the UI image loader.
  static void Shutdown(fw::ShutdownType type);
  /// Switches the localization language, then loads the "Default" dictionary of that language.
  static void SetLanguage(fw::Language language);

  /// The UI image loader's caches and late atlas handler (the UI layer installs them at start-up;
  /// null until then). Not owned. Installed while an entry is enabled, it starts answering the late
  /// atlas requests at once (the entry is added before the services are installed).
  static IVYQUIImageCache* UIImageCache() { return s_uiImageCache; }
  static void SetUIImageCache(IVYQUIImageCache* cache);

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  /// Tear-down: IsDestroy, framework shutdown, resource-loader cache release, the warning
  /// "GameEntry OnDestroy", every timer cancelled.
  void OnDestroy() override;

 private:
  static inline bool s_isDestroy = false;
  static inline IVYQUIImageCache* s_uiImageCache = nullptr;
  static inline int s_enabledEntries = 0;
};

#undef SV_ENTRY_ACCESSOR
