// Plays the generated demo clip on a RawImage: the VideoPlayer beside it decodes into a texture of
// the image's size, which the image shows.
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/scene/game_object.h"

namespace demo {

class DemoVideo : public eng::Component {
  ENG_COMPONENT(DemoVideo)
 public:
  /// Clip file in the demo media folder.
  std::string file = "demo_clip.mp4";

  /// The player's last error ("" while fine).
  const std::string& error() const { return error_; }

  void Awake() override;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("file", &DemoVideo::file);
  }

 private:
  std::shared_ptr<eng::Texture> texture_;
  std::string error_;
};

}  // namespace demo
