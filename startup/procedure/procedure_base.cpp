/*
 * Restores the saved language, resource variant and sound levels, picks the procedure after the
 * splash, and swaps scenes. Launch does its whole setup in one OnEnter and moves to the splash in
 * the same frame; the splash moves on from its own OnEnter in turn. The next step is looked up in
 * the machine by class name, with the static HandOver as the fallback. The scene change works
 * apart from these: it clears the old scene, starts a load tagged with its own pointer, and learns
 * the outcome from events it hears between OnEnter and OnLeave.
 */
#include "startup/procedure/procedure_base.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iomanip>
#include <typeinfo>
#include <sstream>

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/base/base_component.h"
#include "framework/entity/entity_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "framework/resource/resource_component.h"
#include "framework/scene/scene_component.h"
#include "framework/setting/setting_component.h"
#include "framework/sound/sound_component.h"
#include "startup/entry/game_entry.h"
#include "ui/forms/sound_extension.h"

// ---- launch -----------------------------------------------------------------------------------------

void ProcedureLaunch::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  // The JSON reader already takes integers wider than 32 bits into double fields.
  if (VYQBuiltinDataComponent* builtin = GameEntry::BuiltinData()) builtin->InitBuildInfo();
  InitLanguageSettings();
  // Must follow InitLanguageSettings: the variant is derived from the language that step puts into
  // the localization component.
  InitCurrentVariant();
  InitQualitySettings();
  InitSoundSettings();
  if (VYQBuiltinDataComponent* builtin = GameEntry::BuiltinData()) builtin->InitDefaultDictionary();
  if (PlatformComponentBase* platform = VYQGameEntryBase::Platform()) platform->InitSdk(0);
  // Nothing here waits on anything: the splash follows in this frame rather than the next.
  ChangeState<ProcedureSplash>(owner);
}

void ProcedureLaunch::InitLanguageSettings() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  const std::string saved = settings ? settings->GetString("Setting.Language", "") : "";
  fw::Language language = fw::Language::English;
  // The explicit reset makes English the result of a failed parse, whatever the parser left in the
  // variable. With no settings component or nothing saved, the parse is skipped and the initial
  // English stands.
  if (!saved.empty() && !fw::TryParseLanguage(saved, language)) language = fw::Language::English;
  if (fw::LocalizationComponent* localization = VYQGameEntryBase::Localization())
    localization->set_language(language);
  VYQDebug::Log("Init language settings complete, current language is '" +
                std::string(fw::LanguageName(language)) + "'.");
}

// A language without a case of its own falls to "zh-cn". A start with no saved language still gets
// "en-us", because InitLanguageSettings has set English by then.
std::string ProcedureLaunch::VariantOf(fw::Language language) {
  switch (language) {
    case fw::Language::English:
      return "en-us";
    case fw::Language::ChineseTraditional:
      return "zh-tw";
    case fw::Language::Korean:
      return "ko-kr";
    default:
      return "zh-cn";
  }
}

void ProcedureLaunch::InitCurrentVariant() {
  fw::BaseComponent* base = VYQGameEntryBase::Base();
  // Editor resource mode leaves the resource component's variant as it was.
  if (base && base->editorResourceMode()) return;
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  fw::ResourceComponent* resource = VYQGameEntryBase::Resource();
  if (localization && resource) resource->set_currentVariant(VariantOf(localization->language()));
  VYQDebug::Log("Init current variant complete.");
}

void ProcedureLaunch::InitQualitySettings() { VYQDebug::Log("Init quality settings complete."); }

void ProcedureLaunch::InitSoundSettings() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  // Each name serves twice, as the middle of the setting keys ("Setting.MusicMuted",
  // "Setting.MusicVolume") and as the name of the sound group, so renaming a group here also loses
  // the player's saved values. Nothing saved means unmuted at volume 0.7.
  for (const char* group : {"Music", "Sound"}) {
    const std::string name = group;
    const bool muted = settings ? settings->GetBool("Setting." + name + "Muted", false) : false;
    const float volume = settings ? settings->GetFloat("Setting." + name + "Volume", 0.7f) : 0.7f;
    SoundExtension::SetGroupMuted(sound, name, muted);
    if (sound)
      if (fw::SoundGroup* g = sound->GetSoundGroup(name)) g->set_volume(volume);
  }
  VYQDebug::Log("Init sound settings complete.");
}

// ---- splash ------------------------------------------------------------------------------------------

std::function<void(const std::string&)> ProcedureSplash::HandOver;

fw::FsmState<fw::ProcedureComponent>* ProcedureSplash::FindProcedure(fw::ProcedureOwner& owner,
                                                                     const std::string& name) {
  // typeid on the dereferenced pointer gives the runtime class of the state, not the FsmState
  // base, so each procedure shows its own name. The first match wins.
  for (auto* state : owner.GetAllStates()) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*state).name(), nullptr, nullptr, &status);
    // The whole demangled name is compared, namespace included: a class ns::ProcedurePreload is
    // not found as "ProcedurePreload". A name that cannot be demangled matches nothing.
    const bool same = status == 0 && demangled && name == demangled;
    // __cxa_demangle allocates its result with malloc and leaves it to the caller; free accepts
    // the null it returns on failure.
    std::free(demangled);
    if (same) return state;
  }
  return nullptr;
}

std::string ProcedureSplash::NextProcedureName() {
  fw::BaseComponent* base = VYQGameEntryBase::Base();
  // Without a base component the answer is the version check, as in a normal run.
  return base && base->editorResourceMode() ? "ProcedurePreload" : "ProcedureCheckVersion";
}

void ProcedureSplash::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  // The splash picture is the loading layer's, up from the first frame: naming the next step waits
  // on nothing, so it happens at once and the version check's first request goes out in this frame.
  HandOverOnce(owner);
}

void ProcedureSplash::OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) {
  ProcedureBase::OnUpdate(owner, elapsed, realElapsed);
  // OnEnter has already handed over by the time an update comes, so this call ends at the
  // handedOver_ test.
  HandOverOnce(owner);
}

void ProcedureSplash::HandOverOnce(fw::ProcedureOwner& owner) {
  if (handedOver_) return;
  // Set before the change of state or the callback runs, so a call that comes back here from
  // within either cannot hand over twice. The flag is not cleared afterwards: one ProcedureSplash
  // object hands over once in its life, even if it is entered again.
  handedOver_ = true;
  const std::string next = NextProcedureName();
  // The machine's own procedure takes precedence; HandOver is called only when the lookup by name
  // finds none.
  if (auto* state = FindProcedure(owner, next)) {
    owner.ChangeState(typeid(*state));
    return;
  }
  VYQDebug::Log("Splash hands over to " + next);
  if (HandOver) HandOver(next);
}

// ---- scene change -------------------------------------------------------------------------------------

std::function<std::string(int)> ProcedureChangeScene::SceneAssetOf;

void ProcedureChangeScene::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  // The same object may be entered for several scene changes, so the result of the last one is
  // cleared first.
  complete_ = false;
  // Subscribing comes before LoadScene below, so that no report of this load can be missed.
  // OnLeave must undo exactly these four pairs of event id and handler.
  if (fw::EventComponent* events = VYQGameEntryBase::Event()) {
    events->Subscribe(fw::LoadSceneSuccessEventArgs::EventId,
                      fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneSuccess>(this));
    events->Subscribe(fw::LoadSceneFailureEventArgs::EventId,
                      fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneFailure>(this));
    events->Subscribe(fw::LoadSceneUpdateEventArgs::EventId,
                      fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneUpdate>(this));
    events->Subscribe(fw::LoadSceneDependencyAssetEventArgs::EventId,
                      fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneDependencyAsset>(this));
  }
  // Sounds and entities still loading are dropped along with the loaded ones; otherwise one
  // requested by the old scene could turn up in the new one.
  if (fw::SoundComponent* sound = VYQGameEntryBase::Sound()) {
    sound->StopAllLoadingSounds();
    sound->StopAllLoadedSounds();
  }
  if (fw::EntityComponent* entity = VYQGameEntryBase::Entity()) {
    entity->HideAllLoadingEntities();
    entity->HideAllLoadedEntities();
  }
  fw::SceneComponent* scene = VYQGameEntryBase::Scene();
  if (scene)
    for (const std::string& name : scene->GetLoadedSceneAssetNames()) scene->UnloadScene(name);
  if (fw::BaseComponent* base = VYQGameEntryBase::Base()) base->ResetNormalGameSpeed();
  // The id is left in the machine's data by whoever asks for the change. When it is absent, id 0
  // is looked up like any other.
  const int* id = owner.GetData<int>("NextSceneId");
  const int sceneId = id ? *id : 0;
  const std::string asset = SceneAssetOf ? SceneAssetOf(sceneId) : "";
  // An unset SceneAssetOf, an id without a row and a missing scene component all end here. The old
  // scenes have been told to unload by then, and complete_ stays false.
  if (asset.empty() || !scene) {
    VYQDebug::LogWarning0("Can not load scene '" + std::to_string(sceneId) + "' from data table.");
    return;
  }
  // The pointer travels with the load as user data, and the four handlers compare it to tell this
  // load's events from those of others.
  scene->LoadScene(asset, 0, fw::UserData(this));
}

void ProcedureChangeScene::OnLeave(fw::ProcedureOwner& owner, bool isShutdown) {
  // The handlers are bound to this object, so they are removed on leaving; the next OnEnter then
  // subscribes them afresh instead of a second time.
  if (fw::EventComponent* events = VYQGameEntryBase::Event()) {
    events->Unsubscribe(fw::LoadSceneSuccessEventArgs::EventId,
                        fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneSuccess>(this));
    events->Unsubscribe(fw::LoadSceneFailureEventArgs::EventId,
                        fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneFailure>(this));
    events->Unsubscribe(fw::LoadSceneUpdateEventArgs::EventId,
                        fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneUpdate>(this));
    events->Unsubscribe(fw::LoadSceneDependencyAssetEventArgs::EventId,
                        fw::EventHandler::Of<&ProcedureChangeScene::OnLoadSceneDependencyAsset>(this));
  }
  ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureChangeScene::OnLoadSceneSuccess(const void*, const fw::GameEventArgs& e) {
  // The cast is unchecked. It relies on this handler being subscribed under a scene event id,
  // whose arguments are SceneEventArgs.
  const auto& args = static_cast<const fw::SceneEventArgs&>(e);
  if (!args.userData.Is(this)) return;
  VYQDebug::Log("Load scene '" + args.sceneAssetName + "' OK.");
  // The one place that sets the flag, so isChangeSceneComplete() stays false while loading and
  // after a failure.
  complete_ = true;
}

void ProcedureChangeScene::OnLoadSceneFailure(const void*, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::SceneEventArgs&>(e);
  if (!args.userData.Is(this)) return;
  VYQDebug::Error("Load scene '" + args.sceneAssetName + "' failure, error message '" + args.errorMessage +
                  "'.");
}

void ProcedureChangeScene::OnLoadSceneUpdate(const void*, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::SceneEventArgs&>(e);
  if (!args.userData.Is(this)) return;
  std::ostringstream p;
  // Progress is a fraction: 0.4567 is logged as "45.67%" and 0.5 as "50.00%".
  p << std::fixed << std::setprecision(2) << args.progress * 100 << "%";
  VYQDebug::Log("Load scene '" + args.sceneAssetName + "' update, progress '" + p.str() + "'.");
}

void ProcedureChangeScene::OnLoadSceneDependencyAsset(const void*, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::SceneEventArgs&>(e);
  if (!args.userData.Is(this)) return;
  VYQDebug::Log("Load scene '" + args.sceneAssetName + "' dependency asset '" + args.dependencyAssetName +
                "', count '" + std::to_string(args.loadedCount) + "/" + std::to_string(args.totalCount) +
                "'.");
}
