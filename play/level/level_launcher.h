// Level play straight from a map level (a MapLevelInfo id), without the level load form: the
// benchmarks and the board tests play this way.
//
// A scene wired by InstallGameServices has the level camera rig and the event system; one without
// gets a plain board camera and an event system, with a warning each. The launcher makes the
// entity groups "Game" and "Effect" and the UI group "Default" when missing; then it loads the
// colour materials, preloads and checks the layout, opens the in-game form and shows the board. The
// data tables and the "Common" table must be loaded first.
//
//   InstallGameServices();                        // once, the game's wiring (the types among it)
//   LevelLauncher::Play(3);                    // map level 3; the board is ready a few frames later
#pragma once

#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace eng {
class GameObject;
}

class LevelLauncher : public eng::Component {
  ENG_COMPONENT(LevelLauncher)
 public:
  enum class State { Idle, Loading, Shown, Failed };

  /// Makes the pieces of level play known to prefabs and data assets (idempotent).
  static void RegisterTypes();
  /// Starts map level `mapId`; false (logged) when no MapLevelInfo row has that id.
  static bool Play(int mapId);
  /// The launcher of the current run (null before the first Play).
  static LevelLauncher* Current() { return s_current.get(); }
  /// Background colour of the board's screen.
  static constexpr const char* kBackground = "#C7D7EC";

  State state() const { return state_; }
  const std::string& error() const { return error_; }
  int mapId() const { return mapId_; }

  /// The board camera and the event system, made when the scene has none; the main camera gets
  /// the raycaster the blocks' drags need.
  static void EnsureScene();
  /// Makes the object's camera the board camera: tilted up a little and set back from its parent
  /// (the root the level camera rig moves), the board's field of view and colour, and the
  /// raycaster the blocks' drags need.
  static void SetUpBoardCamera(eng::GameObject* cameraObject);

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  eng::Routine Run(int mapId);
  void Fail(const std::string& why);

  State state_ = State::Idle;
  std::string error_;
  int mapId_ = 0;
  static inline eng::Ref<LevelLauncher> s_current;
};
