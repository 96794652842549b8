// SceneComponent: scenes defined by prefabs, loaded beside the running ones and unloaded again.
//
// LoadScene reads the prefab through the asset loader and, in a later frame, builds it as the root
// of a new engine scene named after the asset's file ("Main" for ".../Main.prefab"), raising
// LoadSceneUpdate (progress 1) and then LoadSceneSuccess, or LoadSceneFailure. UnloadScene destroys
// that scene in a later frame and raises UnloadSceneSuccess (or UnloadSceneFailure).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/scene.h"
#include "framework/base/framework_component.h"
#include "framework/base/user_data.h"

namespace fw {

class SceneComponent : public FrameworkComponent {
  ENG_COMPONENT(SceneComponent)
 public:
  int Priority() const override { return ModulePriority::Scene; }
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  /// Refused (logged, failure event) while that scene is loaded, loading or unloading.
  void LoadScene(const std::string& sceneAssetName, int priority = 0, const UserData& userData = {});
  /// Refused (logged, failure event) when the scene is not loaded.
  void UnloadScene(const std::string& sceneAssetName, const UserData& userData = {});

  bool SceneIsLoaded(const std::string& sceneAssetName) const;
  bool SceneIsLoading(const std::string& sceneAssetName) const;
  bool SceneIsUnloading(const std::string& sceneAssetName) const;
  std::vector<std::string> GetLoadedSceneAssetNames() const;
  std::vector<std::string> GetLoadingSceneAssetNames() const;
  /// The engine scene of a loaded scene asset, or null.
  eng::Scene* GetScene(const std::string& sceneAssetName) const;
  /// Makes a loaded scene the one new root objects go into.
  bool SetActiveScene(const std::string& sceneAssetName);

 private:
  struct Loaded {
    std::string assetName;
    eng::Scene* scene;
    std::shared_ptr<eng::Asset> asset;
  };
  struct Unloading {
    std::string assetName;
    UserData userData;
    int frame;
  };
  void OnLoaded(const std::string& assetName, const std::shared_ptr<eng::Asset>& asset, float duration, const UserData& ud);
  void Fail(const std::string& assetName, const std::string& error, const UserData& ud, bool unload);

  std::vector<Loaded> loaded_;
  std::vector<std::string> loading_;
  std::vector<Unloading> unloading_;
};

}  // namespace fw
