// The start scene built in code: the framework object with its modules and the start-up
// procedures, the entry object with the game's components beside it, the UI root ("Builtin/UI/UI
// Form Instances") under the UI camera's object, the loading layer, then everything
// InstallGameServices installs. Every run of the game starts here: a player's start, the jumps
// into a level or a form, the playtest tool and the start benchmarks.
#pragma once

#include <string>

class GameEntry;
class StartJump;
class VYQLoadingLayer;

struct StartSceneOptions {
  /// The content server address (ends with "/").
  std::string contentUrl = "http://127.0.0.1:18080/";
  /// Editor resource mode: the splash goes straight to the preload.
  bool editorResourceMode = false;
  /// The game server address (ends with "/"): "version.txt" is asked there. Empty: no server, the
  /// resources packed in the application are used as they are. SORVANE_COMMON_URL overrides it.
  std::string commonUrl = "http://127.0.0.1:18080/";
  /// The map editor's scene: its own entrance, preload and main state instead of the game's chain.
  bool mapEditor = false;
  /// A jump of the start (--level N, --form ID): once the chain reaches the main procedure, this
  /// map level (a MapLevelInfo id) or this form opens in the first screen's place. -1: none.
  int level = -1;
  int form = -1;
  /// What the simulated platform's video ads end with ("success", "fail", "skip") and what its
  /// purchases answer ("success", "fail", "cancel"). Empty: success.
  std::string adResult{};
  std::string payResult{};
};

struct StartScene {
  GameEntry* entry = nullptr;
  VYQLoadingLayer* loadingLayer = nullptr;
  /// The jump's state: where it is, whether it landed or failed.
  StartJump* jump = nullptr;
};

/// Builds the scene; the procedure machine enters ProcedureLaunch on the next frame.
StartScene BuildStartScene(const StartSceneOptions& options = {});
