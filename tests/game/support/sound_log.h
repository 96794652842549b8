// The sounds that started while it lives, by the file name of their clip ("sfx_pickup"), in order:
// what the player hears, as the sound component reports each start. A shipped clip decodes on its
// own thread, so a start is reported some frames after the call.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

namespace playtest {

struct SoundLog {
  struct Start {
    std::string name;
    std::string group;
  };
  std::vector<Start> started;

  SoundLog() {
    if (fw::EventComponent* events = VYQGameEntryBase::Event())
      events->Subscribe(fw::PlaySoundSuccessEventArgs::EventId, fw::EventHandler::Of<&SoundLog::OnStart>(this));
  }
  ~SoundLog() {
    if (fw::EventComponent* events = VYQGameEntryBase::Event())
      events->Unsubscribe(fw::PlaySoundSuccessEventArgs::EventId, fw::EventHandler::Of<&SoundLog::OnStart>(this));
  }
  SoundLog(const SoundLog&) = delete;
  SoundLog& operator=(const SoundLog&) = delete;

  void OnStart(const void*, const fw::GameEventArgs& e) {
    const auto& s = static_cast<const fw::PlaySoundSuccessEventArgs&>(e);
    started.push_back({std::filesystem::path(s.soundAssetName).stem().string(), s.soundGroupName});
  }
  int Count(const std::string& name) const {
    return int(std::count_if(started.begin(), started.end(), [&](const Start& s) { return s.name == name; }));
  }
};

}  // namespace playtest
