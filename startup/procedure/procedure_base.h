// The start-up chain: launch (saved language, resource variant and sound settings, built-in data),
// splash (version check or preload next), and the scene change procedure that no step enters.
#pragma once

#include <functional>
#include <string>

#include "framework/procedure/procedure.h"
#include "startup/version/vyq_build_info.h"

namespace fw {
class GameEventArgs;
enum class Language;
}  // namespace fw

/// The game's base of every start-up procedure.
class ProcedureBase : public VYQProcedureBase {
 public:
  bool UseNativeDialog() const override { return false; }
};

class ProcedureLaunch : public ProcedureBase {
 public:
  void OnEnter(fw::ProcedureOwner& owner) override;

  static void InitLanguageSettings();
  static void InitCurrentVariant();
  static void InitQualitySettings();
  static void InitSoundSettings();
  /// The resource variant of a language ("en-us", "zh-cn", ...).
  static std::string VariantOf(fw::Language language);
};

class ProcedureSplash : public ProcedureBase {
 public:
  void OnEnter(fw::ProcedureOwner& owner) override;
  void OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) override;
  /// Where the chain goes next: "ProcedurePreload" in editor resource mode, else "ProcedureCheckVersion".
  static std::string NextProcedureName();
  /// The machine's procedure of that class name, or null.
  static fw::FsmState<fw::ProcedureComponent>* FindProcedure(fw::ProcedureOwner& owner, const std::string& name);
  /// Runs in place of the next procedure while the machine has none of that name (a scene built
  /// without it). Called once, with the name of the procedure it stands in for.
  static std::function<void(const std::string& next)> HandOver;
  bool handedOver() const { return handedOver_; }

 private:
  void HandOverOnce(fw::ProcedureOwner& owner);
  bool handedOver_ = false;
};

/// Loads the scene named by the machine's "NextSceneId" (a SceneInfo row).
class ProcedureChangeScene : public ProcedureBase {
 public:
  void OnEnter(fw::ProcedureOwner& owner) override;
  void OnLeave(fw::ProcedureOwner& owner, bool isShutdown) override;
  /// The scene asset of a SceneInfo id, "" when the table has no such row.
  static std::function<std::string(int sceneId)> SceneAssetOf;
  bool isChangeSceneComplete() const { return complete_; }

 private:
  void OnLoadSceneSuccess(const void* sender, const fw::GameEventArgs& e);
  void OnLoadSceneFailure(const void* sender, const fw::GameEventArgs& e);
  void OnLoadSceneUpdate(const void* sender, const fw::GameEventArgs& e);
  void OnLoadSceneDependencyAsset(const void* sender, const fw::GameEventArgs& e);
  bool complete_ = false;
};
