// Registers the UI widgets (lists, picture and video nodes, rich text, badges, buttons, effects and
// touch areas) with the engine's type registry under their class names, so form and widget prefabs
// can name them. Idempotent; the app calls it at start-up, tests before loading a prefab.
#pragma once

void RegisterUIWidgetTypes();
