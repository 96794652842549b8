// A media loader on its own object, bound to the entry base, for tests whose levels need clips:
// clips are looked for in its disk cache and fetched through it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/scene/game_object.h"
#include "home/video/vyq_video_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "ui/images/vyq_image_records.h"

namespace playtest {

/// Adds the loader; it takes its disk folder when it starts (the next frame).
inline VYQResourceLoaderComponent* InstallClipLoader() {
  VYQResourceLoaderComponent::ClearTasks();
  auto* loader = eng::GameObject::Create("ResourceLoader")->AddComponent<VYQResourceLoaderComponent>();
  VYQGameEntryBase::SetResourceLoader(loader);
  return loader;
}

/// Puts a stand-in clip where the loader keeps the row's downloaded clip (a shipped row's clip is
/// the game's own file: its row needs none).
inline void PlaceClip(const VYQImageInfo& row) {
  if (row.IsLocal == 1) {
    ADD_FAILURE() << "picture " << row.Id() << " ships its clip";
    return;
  }
  const std::string path = VYQVideoService::GetVideoCachePath(row);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "clip";
}

}  // namespace playtest
