/*
 * Connects a video player to an image through one shared texture, then gives the player the clip's
 * file URL. Missing components or a missing clip stop the setup early with a logged error.
 */
#include "samples/demo_video.h"

#include <algorithm>
#include <filesystem>

#include "samples/demo_media.h"
#include "engine/core/log.h"
#include "engine/render/material.h"  // complete type for the UI graphics' fields
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"

namespace demo {

void DemoVideo::Awake() {
  auto* player = gameObject()->GetComponent<eng::VideoPlayer>();
  auto* image = gameObject()->GetComponent<eng::RawImage>();
  auto* rect = dynamic_cast<eng::RectTransform*>(transform());
  if (!player || !image || !rect) {
    eng::Log::Error("DemoVideo on '" + gameObject()->name() + "' needs a VideoPlayer, a RawImage and a RectTransform");
    return;
  }
  // Decoded straight at the size it is shown, so the picture is scaled once, on the worker.
  eng::Vector2 size = rect->sizeDelta();
  // The floor of 2 keeps the texture valid for a rect with no size: 0 by 100 becomes 2 by 100. It
  // starts opaque black, which is what shows until a frame arrives.
  texture_ = eng::Texture::Create(std::max(2, int(size.x)), std::max(2, int(size.y)), {0, 0, 0, 255});
  player->set_targetTexture(texture_);
  image->set_texture(texture_);
  eng::Ref<DemoVideo> self(this);
  // Added before the URL is set, so an error raised while opening the clip is heard too.
  player->errorReceived.Add([self](eng::VideoPlayer*, const std::string& why) {
    eng::Log::Error("demo video: " + why);
    if (self) self->error_ = why;
  });
  std::string path = MediaPath(file);
  if (!std::filesystem::exists(path)) {
    error_ = "missing " + path;
    eng::Log::Error("demo video missing: " + path + " (made by the demo_media build target)");
    return;
  }
  player->set_url("file://" + path);
}

}  // namespace demo
