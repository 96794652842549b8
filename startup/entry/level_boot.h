// Booting straight into a map level (--level N), past the start-up chain: the framework and its
// configuration, every data table (text form), the services in the main procedure's order, then
// level play's entry with the map id.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/component.h"

namespace fw {
class GameEventArgs;
}

namespace app {

/// Enters level play at a map level (a MapLevelInfo id); false when it cannot.
bool EnterMapLevel(int mapId);
/// Level play gave up on the map it was asked for (its layout was refused or missing).
bool MapLevelFailed();

class LevelBoot : public eng::Component {
  ENG_COMPONENT(LevelBoot)
 public:
  /// The MapLevelInfo id to play.
  int mapId = 1;
  /// Called once every table has loaded; EnterMapLevel unless replaced (tests).
  std::function<bool(int mapId)> enter = EnterMapLevel;

  /// The level was entered.
  bool entered() const { return entered_; }
  /// A table did not load, the map has no row, or the entry refused: the level never starts.
  bool failed() const { return failed_; }
  /// Tables still waiting for their asset.
  int pending() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnTableLoaded(const void* sender, const fw::GameEventArgs& e);
  void OnTableFailed(const void* sender, const fw::GameEventArgs& e);
  void Enter();
  void AddPropEffectPool();

  static constexpr const char* kPropEffectPool = "Assets/GameMain/VYQResources/UI/Widgets/PoolPropManager.prefab";

  std::map<std::string, bool> loaded_;  // table asset -> loaded
  bool subscribed_ = false;
  bool entered_ = false;
  bool failed_ = false;
};

/// Builds the framework object (modules bound to VYQGameEntryBase, configuration reading text
/// tables, the desktop platform) with a LevelBoot for the map; returns the boot component.
LevelBoot* BootLevel(int mapId);

}  // namespace app
