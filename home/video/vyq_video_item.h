// VYQVideoItem: one card of the video album. An unlocked video shows its clips won so far and Play,
// which starts the video from its first clip; a locked one shows how it opens: the play days it
// still needs, or its price. A tap on a clip picture opens it alone on the picture page.
#pragma once

#include <memory>
#include <string>

#include "ui/lists/vyq_scroll_list.h"

struct VYQVideoData;
struct VYQPhotoPageData;

class VYQVideoItem : public UICell {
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
  /// Clip n (1 to 4): opens the picture page on that one picture, once the player has it.
  void OnClipClick(int n);

  template <class B>
  static void Reflect(B& b) {
    UICell::Reflect(b);
  }

 private:
  void Bind();
  VYQVideoData* Record() const;
  int mVideoId = 0;
  // Made on the first clip tap and reused while the card lives.
  std::shared_ptr<VYQPhotoPageData> mPage;
  bool mBound = false;
};
