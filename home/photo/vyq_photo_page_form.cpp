/*
 * Shows one picture or clip of the album at full size, pages through the list it came from, sets
 * it as the home background and saves it to the phone. OnOpen takes the page data and finds the
 * picture's index; after that each action changes the page data, the record or the home image and
 * calls Refresh, which derives all buttons, the price and the video area from that state. The
 * normal, ad and gold buttons all end in SaveToPhone, which marks the record as unlocked before
 * saving. Closing tells the album to rebuild its liked view.
 */
#include "home/photo/vyq_photo_page_form.h"

#include <algorithm>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "home/image/vyq_image_service.h"
#include "home/photo/vyq_photo_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/vyq_buttons.h"

namespace {
// Prop id of the gold, used for the counter at the top as well as for the price check and the
// payment.
constexpr int kGold = 101;
eng::GameObject* Child(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  if (!go) VYQDebug::LogWarning0("picture page: no child " + path);
  return go;
}
template <class T>
T* ComponentAt(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = Child(root, path);
  return go ? go->GetComponent<T>() : nullptr;
}
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

// Looks up the parts once and wires the buttons. The ad button gets no listener here: its action
// is handed over by its Setup call in Refresh.
void VYQPhotoPageForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  const std::string center = "Content/Center/";
  mLeft = Child(root, center + "ButtonLeft");
  mRight = Child(root, center + "ButtonRight");
  mSet = Child(root, center + "ButtonSet");
  mUnSet = Child(root, center + "ButtonUnSet");
  mLogo = Child(root, center + "ImageLogo");
  mNormal = Child(root, center + "Layout/ButtonNormal");
  mAdButton = Child(root, center + "Layout/ButtonAd");
  mGold = Child(root, center + "Layout/ButtonGoldTitle");
  mVideoObject = Child(root, center + "ImageBg2/Mask/Video");
  mLike = ComponentAt<VYQButtonLike>(root, center + "ButtonLike");
  mAd = mAdButton ? mAdButton->GetComponent<VYQButtonAd>() : nullptr;
  mImage = ComponentAt<VYQImageNode>(root, center + "ImageBg2/Mask/Image");
  mVideo = mVideoObject ? mVideoObject->GetComponent<VYQVideoNode>() : nullptr;
  mPriceText = ComponentAt<eng::Text>(root, center + "Layout/ButtonGoldTitle/TextPrice");
  AddButtonListener("Content/Top/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener(center + "ButtonLeft", [this] { PageLeft(); });
  AddButtonListener(center + "ButtonRight", [this] { PageRight(); });
  AddButtonListener(center + "ButtonSet", [this] { OnSetClick(); });
  AddButtonListener(center + "ButtonUnSet", [this] { OnUnSetClick(); });
  AddButtonListener(center + "Layout/ButtonNormal", [this] { OnNormalClick(); });
  AddButtonListener(center + "Layout/ButtonGoldTitle", [this] { OnGoldClick(); });
}

void VYQPhotoPageForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const auto* data = userData.Get<std::shared_ptr<VYQPhotoPageData>>();
  // A missing or wrong payload ends with mData null. Nothing is drawn then, and the button
  // handlers that need a picture return on that null.
  mData = data ? *data : nullptr;
  mPageIndex = 0;
  // Forgetting the last clip makes the next Refresh drop its file path, even when the same picture
  // is opened again.
  mVideoRecord.clear();
  if (!mData || !mData->ImageData) {
    VYQDebug::LogWarning0("picture page: opened without a picture");
    mData = nullptr;
    return;
  }
  const Records& list = PageList();
  auto it = std::find(list.begin(), list.end(), mData->ImageData);
  // A record that is not in its list, such as an unplayed one from the obtained view, is still
  // shown, with the index left at 0.
  if (it != list.end()) mPageIndex = int(it - list.begin());
  Refresh();
}

const VYQPhotoPageForm::Records& VYQPhotoPageForm::PageList() {
  static const Records kNone;
  VYQPhotoService* photos = VYQPhotoService::Instance();
  switch (mData ? mData->Mode : VYQPhotoEnum::None) {
    case VYQPhotoEnum::Passed:
      return photos->PassedList;
    case VYQPhotoEnum::Liked:
      return photos->LikedList;
    case VYQPhotoEnum::Obtained:
      // Paging walks the played pictures only; the unplayed ones have their level to play first.
      mPlayedObtained.clear();
      for (const auto& record : photos->ObtainedList)
        if (record && record->PassTime > 0) mPlayedObtained.push_back(record);
      return mPlayedObtained;
    default:
      return kNone;
  }
}

// Reads the object's own active flag, which Refresh sets from the picture's row. Price and
// SaveToPhone rely on it, so they are right only after Refresh has run for the current record.
bool VYQPhotoPageForm::ShowsVideo() const { return mVideoObject && mVideoObject->activeSelf(); }

int VYQPhotoPageForm::Price() const { return ShowsVideo() ? kVideoPrice : kPicturePrice; }

// Keeps the clip's surface disabled until its file is there; an enabled one would cover the still
// picture below it.
void VYQPhotoPageForm::ShowClipWhenReady() {
  if (eng::RawImage* screen = mVideo ? mVideo->GetScreen() : nullptr) screen->set_enabled(mClipReady);
}

void VYQPhotoPageForm::Refresh() {
  if (!mData || !mData->ImageData) return;
  const std::shared_ptr<VYQImageData>& record = mData->ImageData;
  VYQImageService* images = VYQImageService::Instance();
  eng::GameObject* root = gameObject();
  if (auto* gold = ComponentAt<VYQPropItem>(root, "Content/Top/VYQPropItem")) gold->SetProp(kGold, false);

  const VYQImageInfo* row = record->GetImageInfo();
  const bool video = images->IsVideoImage(row);
  if (video && mVideo) {
    // The node keeps the file of the last clip it was given; another picture must not save that
    // one while its own clip is on its way.
    if (mVideoRecord != record->Id) {
      mVideo->LocalPath.clear();
      mClipReady = false;
    }
    // Stays set when the player pages on to a still picture, so coming back to the same clip keeps
    // its path and ready state.
    mVideoRecord = record->Id;
    // The still picture lies under the clip: it shows while the clip is on its way, or when it cannot come.
    if (mImage) mImage->SetImageData(record.get(), false, true);
    // The callback can run after the form is gone or has moved to another clip. The reference is
    // therefore tested for null, and the id, copied by value, is compared with the clip now
    // wanted; a late answer for an earlier clip is dropped.
    eng::Ref<VYQPhotoPageForm> self = this;
    const std::string id = record->Id;
    mVideo->SetupVideo(*row, true, [self, id] {
      VYQPhotoPageForm* form = self.get();
      if (!form || form->mVideoRecord != id) return;
      // An empty path means the clip did not arrive, so the still picture stays visible.
      form->mClipReady = !form->mVideo->LocalPath.empty();
      form->ShowClipWhenReady();
    });
    // Applies the state as it stands now, which hides the surface for a new clip until the
    // callback reports it.
    ShowClipWhenReady();
  } else if (mImage) {
    mImage->SetImageData(record.get(), false, true);
  }
  Show(mVideoObject, video);
  if (mPriceText) mPriceText->set_text(std::to_string(video ? kVideoPrice : kPicturePrice));

  // Once unlocked, the free save button replaces the ad and gold buttons and the logo goes, so a
  // picture is paid for once.
  const bool downloaded = record->IsDown == 1;
  Show(mNormal, downloaded);
  Show(mAdButton, !downloaded);
  Show(mGold, !downloaded);
  Show(mLogo, !downloaded);
  // Set up again on every refresh, because the record and the ad id change with paging between
  // clips and pictures.
  if (mAd) mAd->Setup(record, video ? kVideoAdId : kPictureAdId, [this] { OnAdUnlocked(); });

  const int count = int(PageList().size());
  Show(mLeft, mPageIndex > 0);
  // With 3 records, index 1 still has a right neighbour (2 < 3), while index 2 has none (3 < 3
  // fails) and the arrow is hidden.
  Show(mRight, mData->Mode != VYQPhotoEnum::None && mPageIndex + 1 < count);

  // Compared with the home image held by the service, so SetHomeImage has to run before Refresh
  // for the set and unset buttons to swap.
  const bool current = VYQImageService::IsSameImage(record.get(), images->HomeImageData().get());
  Show(mSet, !current);
  Show(mUnSet, current);
  if (mLike) mLike->Setup(record, nullptr);
}

void VYQPhotoPageForm::PageLeft() {
  if (!mData || mPageIndex <= 0) return;
  const Records& list = PageList();
  // The list is read afresh and may have become shorter than the index: at index 3 with 2 records
  // left, 2 >= 2 stops the move.
  if (size_t(mPageIndex - 1) >= list.size()) return;
  --mPageIndex;
  // The record is taken out of the list before Refresh, which may refill that list. The page data
  // keeps its own shared hold on it.
  mData->ImageData = list[size_t(mPageIndex)];
  Refresh();
}

void VYQPhotoPageForm::PageRight() {
  if (!mData || mData->Mode == VYQPhotoEnum::None) return;
  const Records& list = PageList();
  if (size_t(mPageIndex + 1) >= list.size()) return;
  ++mPageIndex;
  mData->ImageData = list[size_t(mPageIndex)];
  Refresh();
}

void VYQPhotoPageForm::OnSetClick() {
  if (!mData) return;
  Show(mSet, true);
  Show(mUnSet, false);
  VYQImageService::Instance()->SetHomeImage(mData->ImageData);
  // Pushed after the service has the new image, so that listeners reading it find the new one.
  VYQNotification::PushNow(this, 2000, "RefreshImageBg_");
  Refresh();
  VYQAnalysService* analytics = VYQAnalysService::Instance();
  analytics->GetEventData()->SetValue("pic_id", mData->ImageData->ImageName);
  analytics->TrackEvent("set_homepage");
  VYQPlayerService::Instance()->SetHomeBgFlag(true);
}

void VYQPhotoPageForm::OnUnSetClick() {
  if (!mData) return;
  Show(mSet, true);
  Show(mUnSet, false);
  VYQImageService::Instance()->SetHomeImage(nullptr);
  VYQNotification::PushNow(this, 2000, "RefreshImageBg_");
  Refresh();
  VYQPlayerService::Instance()->SetHomeBgFlag(false);
}

// Common end of the three ways to save; method is 0 for the normal button, 1 for the ad and 2 for
// gold. With report set the click is tracked here; the gold path passes false because it tracks
// its own click.
void VYQPhotoPageForm::SaveToPhone(bool report, int method) {
  if (!mData) return;
  const std::shared_ptr<VYQImageData> record = mData->ImageData;
  // The unlock is stored before the file is handed over, so a failed save does not cost the player
  // the ad or the gold again.
  record->IsDown = 1;
  VYQImageService::Instance()->SaveData();
  Refresh();
  if (ShowsVideo()) {
    // A clip still on its way is not handed over (the saver says so); the unlock is kept, so
    // trying again once it has arrived costs nothing.
    VYQSaveToGalleryMgr::Instance()->SaveVideo(mVideo ? mVideo->LocalPath : std::string());
  } else if (mImage) {
    mImage->SaveToGallery(method);
  }
  if (report) VYQAnalysService::Instance()->TrackDownloadClick(record->ImageName, 0, 0);
}

void VYQPhotoPageForm::OnNormalClick() { SaveToPhone(true, 0); }

void VYQPhotoPageForm::OnAdUnlocked() { SaveToPhone(false, 1); }

void VYQPhotoPageForm::OnGoldClick() {
  if (!mData) return;
  // Price and name are read before SaveToPhone, so the tracking below describes the picture that
  // was paid for.
  const int price = Price();
  const std::string name = mData->ImageData->ImageName;
  VYQPropsService* props = VYQPropsService::Instance();
  if (props->HasEnoughProp(kGold, price)) {
    props->TryUseProp(kGold, price);
    SaveToPhone(false, 2);
    VYQAnalysService::Instance()->TrackCoinUse(price, kGoldUseScene);
  } else {
    VYQMsgDialog::ShowLocalizedTip(kNoGoldTip);
  }
  // Runs in both branches: a click without enough gold is tracked too.
  VYQAnalysService::Instance()->TrackDownloadClick(name, 2, 0);
}

void VYQPhotoPageForm::OnCloseClick() {
  Close(true);
  // The album listens on this channel while open and rebuilds its liked list, so a picture whose
  // like was removed here also leaves that view.
  VYQNotification::PushNow(this, 2100, "RefreshPhotoLike_");
}
