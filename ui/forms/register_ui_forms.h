// Registers the form bases, the two dialogs, localized texts, screen adapters, group helpers, UI
// entities and clip registration with the engine's type registry under their class names, so form
// prefabs can name them. Idempotent; the app calls it at start-up, tests before loading a form.
#pragma once

void RegisterUIFormTypes();
