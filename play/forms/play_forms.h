// What the level forms share: their type registration, the dictionary lookup with a fallback, the
// level flow steps they ask for, and the channel of the level flow's events.
#pragma once

#include <string>

namespace fw {
class UIComponent;
}

/// The level flow's channel ("GameExit", "GameReplay", "GameOver", "CloseBanner", ...).
inline constexpr int kGameFlowChannel = 10000;

namespace PlayForms {
/// Makes the level forms and HUD widgets known to prefabs (idempotent).
void RegisterTypes();
/// The UI groups the level forms open in ("Default", "Third", "Dialog", "Tips"), made when missing.
void EnsureUIGroups();
/// The same on a given UI module (the start scene wires its own before the entry binds it).
void EnsureUIGroups(fw::UIComponent* ui);
/// The current language's text of the key, or the key itself when the dictionary lacks it.
std::string Text(const std::string& key);
}  // namespace PlayForms
