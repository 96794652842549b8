// The offers and invitations the home screen queues for a returning player, sent away the way the
// player's close button does, so a benchmark's tap reaches the tab bar beneath.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"

namespace bench {

/// Closes every form but the home screen and its tab bar, frame after frame until none is left
/// (closing one lets the queue show the next). Gives up after `rounds` rounds.
inline void CloseHomePopups(eng::Engine& engine, fw::UIComponent* ui, int rounds = 20) {
  auto isHome = [](const std::string& asset) {
    return asset.find("/VYQHomeForm.prefab") != std::string::npos ||
           asset.find("/VYQHomeHubForm.prefab") != std::string::npos;
  };
  for (int r = 0; r < rounds && ui; ++r) {
    std::vector<fw::UIForm*> others;
    for (fw::UIForm* f : ui->GetAllLoadedUIForms())
      if (f && !isHome(f->uiFormAssetName())) others.push_back(f);
    for (fw::UIForm* f : others) ui->CloseUIForm(f);
    engine.RunFrames(30);
    if (others.empty()) return;
  }
}

}  // namespace bench
