// The framework's scene object: every module on one object, kept across scenes, and the
// registration of the framework's component types so prefabs (the start scene) can name them.
#pragma once

#include "engine/scene/game_object.h"

namespace fw {

/// Registers the framework's components with the engine's type registry under their class
/// names ("BaseComponent", "UIComponent", "UIGroupHelperBase", ...). Idempotent.
void RegisterFrameworkTypes();

/// Makes "Framework" (kept across scene loads) with all modules, in tick order: Base, Event,
/// Resource, WebRequest, Download, DataTable, Localization, Config, Scene, Sound, ObjectPool,
/// Entity, UI, Fsm, Procedure, DataNode, Setting, Network, Debugger. The game then adds its UI
/// groups, entity groups, procedures and helpers before the first frame.
eng::GameObject* CreateFrameworkObject(const char* name = "Framework");

}  // namespace fw
