// The start scene built in code: the framework object with its modules and the start-up
// procedures, the entry object with the game's components beside it, the UI root ("Builtin/UI/UI
// Form Instances") under the UI camera's object, and the loading layer.
#pragma once

#include <string>

class GameEntry;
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
};

struct StartScene {
  GameEntry* entry = nullptr;
  VYQLoadingLayer* loadingLayer = nullptr;
};

/// Builds the scene; the procedure machine enters ProcedureLaunch on the next frame.
StartScene BuildStartScene(const StartSceneOptions& options = {});
