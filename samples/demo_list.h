// Fills a scroll view's content with buttons cloned from an inactive template; every click plays
// the click sound on the given audio source.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace demo {

class DemoList : public eng::Component {
  ENG_COMPONENT(DemoList)
 public:
  /// Inactive button (an Image, a Button and a Text below it) inside the content; clones go beside it.
  eng::Ref<eng::GameObject> itemTemplate;
  int count = 12;
  /// Sound file in the demo media folder.
  std::string clickSound = "click.wav";
  eng::Ref<eng::AudioSource> audio;

  int clicks() const { return clicks_; }
  const std::string& lastClicked() const { return lastClicked_; }

  void Start() override;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("itemTemplate", &DemoList::itemTemplate);
    b.Field("count", &DemoList::count);
    b.Field("clickSound", &DemoList::clickSound);
    b.Field("audio", &DemoList::audio);
  }

 private:
  void OnClick(const std::string& name);

  std::shared_ptr<eng::AudioClip> clip_;
  int clicks_ = 0;
  std::string lastClicked_;
};

}  // namespace demo
