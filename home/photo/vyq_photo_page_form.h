// VYQPhotoPageForm (form 11009): one picture of the album full size. It pages through the view it
// was opened from (the played pictures only, for the obtained view), likes the picture on screen,
// sets it as the home background or gives the background back to the latest level picture, and
// saves it to the phone's gallery: free once unlocked, or unlocked for good by one rewarded ad or
// by gold. A picture that plays as a video is saved as its clip through the gallery saver's
// native call "SaveVideo2Local"; a clip not cached yet is not sent, a tip says so and the unlock
// stays, so a retry is free. The drawing list and the video album open it for a single picture
// (no paging).
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "home/photo/vyq_photo_form.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"

namespace eng {
class Text;
}

class VYQButtonAd;
class VYQButtonLike;
class VYQImageNode;
class VYQVideoNode;

/// The user data of form 11009 (pass it as a std::shared_ptr).
struct VYQPhotoPageData {
  /// The view paged through; None for a single picture.
  VYQPhotoEnum Mode = VYQPhotoEnum::None;
  std::shared_ptr<VYQImageData> ImageData;
};

class VYQPhotoPageForm : public UGuiForm {
  ENG_COMPONENT(VYQPhotoPageForm)
 public:
  static constexpr int FormId = 11009;
  static constexpr int kVideoPrice = 600;
  static constexpr int kPicturePrice = 300;
  static constexpr int kVideoAdId = 13;
  static constexpr int kPictureAdId = 2;
  static constexpr int kGoldUseScene = 6;
  /// The tip of too little gold.
  static constexpr const char* kNoGoldTip = "20021";

  using Records = std::vector<std::shared_ptr<VYQImageData>>;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;

  /// The list the page pages through (rebuilt for the obtained view at every call).
  const Records& PageList();
  void Refresh();
  void PageLeft();
  void PageRight();
  void OnSetClick();
  void OnUnSetClick();
  void OnNormalClick();
  void OnGoldClick();
  void OnAdUnlocked();
  void OnCloseClick();
  /// Marks the picture unlocked, saves the catalogue, then saves the clip or the picture.
  void SaveToPhone(bool report, int method);

  int PageIndex() const { return mPageIndex; }
  const std::shared_ptr<VYQPhotoPageData>& Data() const { return mData; }
  /// The price of the gold unlock for what is shown.
  int Price() const;
  bool ShowsVideo() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  std::shared_ptr<VYQPhotoPageData> mData;
  int mPageIndex = 0;
  Records mPlayedObtained;
  /// The record whose clip the video node was last asked for.
  std::string mVideoRecord;
  // The clip's screen stays off until its clip is ready, so the still shows instead of an empty frame.
  bool mClipReady = false;
  void ShowClipWhenReady();
  eng::Ref<eng::GameObject> mLeft, mRight, mSet, mUnSet, mLogo, mNormal, mAdButton, mGold, mVideoObject;
  eng::Ref<VYQButtonLike> mLike;
  eng::Ref<VYQButtonAd> mAd;
  eng::Ref<VYQImageNode> mImage;
  eng::Ref<VYQVideoNode> mVideo;
  eng::Ref<eng::Text> mPriceText;
};
