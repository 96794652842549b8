// The map editor's own start: its entrance applies the settings and the built-in data (always in
// English), its preload loads what the game's preload loads, and its main state is where the editor
// then runs. No version check, no resource update, no services, no platform SDK.
#pragma once

#include "startup/procedure/procedure_preload.h"

class ProcedureMapEditor : public ProcedureBase {
 public:
  void OnEnter(fw::ProcedureOwner& owner) override;
  void OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) override;

  /// English, written to "Setting.Language" and saved, unless editor resource mode has an editor
  /// language set.
  static void InitLanguageSettings();
  static void InitCurrentVariant() { ProcedureLaunch::InitCurrentVariant(); }
  static void InitQualitySettings() { ProcedureLaunch::InitQualitySettings(); }
  static void InitSoundSettings() { ProcedureLaunch::InitSoundSettings(); }
};

class ProcedureMapEditorPreload : public ProcedurePreload {
 protected:
  /// Entity templates lie directly under the resources folder here.
  std::string EntityAsset(const std::string& name) const override;
  /// The editor's main state, then the bar is run to its end (PreloadEnd); no colour materials.
  void OnPreloadDone(fw::ProcedureOwner& owner) override;
  const char* WaitingLog() const override { return "Res load end "; }
};

class ProcedureMapEditorMain : public ProcedureBase {};
