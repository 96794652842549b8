// A media loader on its own object, bound to the entry base, for tests whose levels need clips:
// clips are looked for in its disk cache and fetched through it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

/// A stand-in clip the media loader takes as whole: the file type, movie and media data boxes,
/// `payload` in the last.
inline std::string WholeClipBytes(const std::string& payload) {
  auto box = [](const char* type, const std::string& body) {
    const uint32_t size = uint32_t(8 + body.size());
    std::string b{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return b + type + body;
  };
  return box("ftyp", std::string("isom\0\0\0\0", 8)) + box("moov", "") + box("mdat", payload);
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
  std::ofstream(path, std::ios::binary) << WholeClipBytes("clip");
}

}  // namespace playtest
