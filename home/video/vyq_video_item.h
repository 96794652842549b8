// VYQVideoItem: one card of the video album. An unlocked video shows its clips won so far and Play,
// which starts the video from its first clip; a locked one shows how it opens: the play days it
// still needs, or its price.
#pragma once

#include <string>

#include "engine/scene/component.h"

struct VYQVideoData;

class VYQVideoItem : public eng::Component {
  ENG_COMPONENT(VYQVideoItem)
 public:
  static constexpr const char* kAtlas = "Video";
  /// Keeps the record's id and redraws.
  void SetData(const VYQVideoData& record);
  void Refresh();
  int VideoId() const { return mVideoId; }

  // Buttons (also from tests).
  void OnPlayClick();
  void OnBuyClick();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  void Bind();
  VYQVideoData* Record() const;
  int mVideoId = 0;
  bool mBound = false;
};
