// Registers the framework core's components with the engine's type registry under their class
// names, so the start scene's prefab can name them. Idempotent; the app calls it at start-up.
#pragma once

void RegisterCoreTypes();
