// The preload: every data table, the atlases of the preload list and the "Default" dictionary, each
// with a done flag; once every flag is set the chain goes on to the main procedure. A table or the
// dictionary that does not load keeps its flag unset and names itself on the loading layer, so the
// player sees why the game does not start. The map editor's preload is its twin.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "startup/procedure/procedure_base.h"

class ProcedurePreload : public ProcedureBase {
 public:
  void OnEnter(fw::ProcedureOwner& owner) override;
  void OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) override;
  void OnLeave(fw::ProcedureOwner& owner, bool isShutdown) override;

  void PreloadResources();
  void LoadDataTable(const std::string& name);
  void LoadAtlas(const std::string& name);
  void LoadEntity(const std::string& name);
  void LoadDictionary(const std::string& name);

  /// Load -> done: table and dictionary assets, "Atlas.{name}", entity names.
  const std::map<std::string, bool>& loadedFlags() const { return m_LoadedFlag; }
  bool AllLoaded() const;
  /// The asset paths of the atlases LoadAtlas loads, in its order.
  static std::vector<std::string> AtlasAssets();
  /// The first load that failed ("" while none did): what the loading layer shows.
  const std::string& loadError() const { return loadError_; }

 protected:
  /// The entity template's asset.
  virtual std::string EntityAsset(const std::string& name) const;
  /// Every flag is set: the next procedure.
  virtual void OnPreloadDone(fw::ProcedureOwner& owner);
  /// Written each frame while a flag is unset.
  virtual const char* WaitingLog() const { return "Res load end"; }

 private:
  void Subscribe(bool on);
  void OnLoadConfigSuccess(const void* sender, const fw::GameEventArgs& e);
  void OnLoadConfigFailure(const void* sender, const fw::GameEventArgs& e);
  void OnLoadDataTableSuccess(const void* sender, const fw::GameEventArgs& e);
  void OnLoadDataTableFailure(const void* sender, const fw::GameEventArgs& e);
  void OnLoadDictionarySuccess(const void* sender, const fw::GameEventArgs& e);
  void OnLoadDictionaryFailure(const void* sender, const fw::GameEventArgs& e);
  void OnShowEntitySuccess(const void* sender, const fw::GameEventArgs& e);
  void OnShowEntityFailure(const void* sender, const fw::GameEventArgs& e);
  void OnOpenUIFormSuccess(const void* sender, const fw::GameEventArgs& e);
  /// A read's end, in the frame it ends.
  void OnDataTableRead(const std::string& asset, const std::string& name, bool ok, const std::string& message);
  void OnDictionaryRead(const std::string& asset, bool ok, const std::string& message);
  /// The event was requested by this procedure; other requesters' events are only logged.
  bool Mine(const fw::GameEventArgs& e) const;
  /// Shows the failure on the loading layer (the first one stays).
  void ShowLoadError(const std::string& what);

  std::map<std::string, bool> m_LoadedFlag;
  std::string loadError_;
  bool subscribed_ = false;
};
