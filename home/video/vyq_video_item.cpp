/*
 * Draws one album card from a video record and handles its taps. The card stores just the record's
 * id and looks the record up in the video service each time, so drawing and clicks work on current
 * data even after the list reuses the card for another video. Refresh sets the locked and unlocked
 * parts together, because a reused card still carries the look of its last video. Buying goes
 * through the pay service, whose answer unlocks the record and then redraws the card.
 */
#include "home/video/vyq_video_item.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/scene/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_page_form.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_home_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/player/vyq_player_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
// Number of picture slots on the card. Ids beyond the fourth in a row are not drawn.
constexpr int kClips = 4;

eng::GameObject* Node(eng::GameObject* root, const std::string& path) { return root->Find(path); }
void Show(eng::GameObject* root, const std::string& path, bool on) {
  if (eng::GameObject* go = Node(root, path)) go->SetActive(on);
}
void SetText(eng::GameObject* root, const std::string& path, const std::string& text) {
  eng::GameObject* go = Node(root, path);
  if (eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr) t->set_text(text);
}
template <class... A>
std::string Localized(const char* key, const A&... args) {
  fw::LocalizationComponent* l = VYQGameEntryBase::Localization();
  return l ? l->GetString(key, args...) : std::string();
}
}  // namespace

void VYQVideoItem::Bind() {
  // Refresh calls this on each redraw. Without the guard the listeners would pile up and one tap
  // would act several times.
  if (mBound) return;
  mBound = true;
  eng::GameObject* root = gameObject();
  if (eng::GameObject* go = Node(root, "ButtonPlay"))
    if (auto* b = go->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnPlayClick(); });
  if (eng::GameObject* go = Node(root, "ImageMask/ButtonBuy"))
    if (auto* b = go->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnBuyClick(); });
  // n is captured by value, so each button keeps its own 1-based number after the loop has moved
  // on.
  for (int n = 1; n <= kClips; ++n)
    if (eng::GameObject* go = Node(root, "Layout/Item" + std::to_string(n)))
      if (auto* b = go->GetComponent<eng::Button>()) b->onClick.AddListener([this, n] { OnClipClick(n); });
}

// Returns a pointer into the service's list, for use at once and not for keeping. The result can
// be null, so callers check it. The const is cast away because the service hands the list out
// read-only.
VYQVideoData* VYQVideoItem::Record() const {
  return const_cast<VYQVideoDataList&>(VYQVideoService::Instance()->Videos()).Find(mVideoId);
}

void VYQVideoItem::SetData(const VYQVideoData& record) {
  mVideoId = record.Id;
  Refresh();
}

void VYQVideoItem::Refresh() {
  Bind();
  eng::GameObject* root = gameObject();
  const VYQVideoData* record = Record();
  if (!record) return;
  SetText(root, "TextTitle", Localized("VTitle", record->Id));
  const bool unlocked = record->UnLock == 1;
  if (eng::GameObject* go = Node(root, "ImageBg"))
    if (auto* image = go->GetComponent<eng::Image>())
      UIUtils::ReplaceImageAtlasInModules(image, kAtlas, unlocked ? "ui_Movie_box_1" : "ui_Movie_box_2", false);
  Show(root, "ImageMask", !unlocked);
  // Play goes away once the index reaches kFinishedIdx, so a finished video cannot be started from
  // its card.
  Show(root, "ButtonPlay", unlocked && record->CurPlayIdx < VYQVideoService::kFinishedIdx);
  const VYQLogic::VYQVideoInfo* row = record->GetInfo();
  if (!row) return;
  if (!unlocked) {
    const int days = VYQPlayerService::Instance()->GetPlayDays();
    // The day rule comes before the price. With UnlockDays 5 and 3 days played, the card shows the
    // text with 5 and hides Buy even for a paid video; on day 5 the text goes and Buy can appear.
    // An UnlockDays of 0 means no wait.
    const bool needsDays = row->UnlockDays() >= 1 && days < row->UnlockDays();
    Show(root, "ImageMask/ButtonDesc", needsDays);
    if (needsDays) SetText(root, "ImageMask/ButtonDesc/TextDesc", Localized("VLock", row->UnlockDays()));
    Show(root, "ImageMask/ButtonBuy", !needsDays && row->IsPay() == 1);
    if (row->IsPay() == 1)
      SetText(root, "ImageMask/ButtonBuy/TextPrice", VYQPayService::Instance()->GetPriceTextById(row->ShopId()));
  }
  // One more clip shows after each won clip.
  for (int k = 0; k < kClips; ++k) {
    const std::string slot = "Layout/Item" + std::to_string(k + 1);
    // A slot past the end of the row's ids, or an id without a table row, gives null and is
    // treated as not shown.
    const VYQImageInfo* clip = k < int(row->ImageIds().size()) ? VYQLogic::DataTables::Row<VYQImageInfo>(row->ImageIds()[k]) : nullptr;
    // The first clip shows from the start as a preview, even on a locked card. With CurPlayIdx 2,
    // k = 0, 1 and 2 pass, so three slots show and the fourth is hidden.
    const bool shown = clip && (k == 0 || record->CurPlayIdx >= k);
    Show(root, slot, shown);
    eng::GameObject* go = Node(root, slot + "/Mask/Image");
    VYQImageNode* image = go ? go->GetComponent<VYQImageNode>() : nullptr;
    if (!image) continue;
    if (shown)
      image->SetImage(clip, "", /*isSmall*/ true, /*placeholder*/ true);
    else
      image->ShowSelectBox();
  }
}

void VYQVideoItem::OnPlayClick() {
  const VYQVideoData* record = Record();
  const VYQLogic::VYQVideoInfo* row = record ? record->GetInfo() : nullptr;
  // Checked again here because OnPlayClick is public and can be called without the button being
  // visible.
  if (!row || row->ImageIds().empty() || record->UnLock != 1) return;
  const VYQImageInfo* first = VYQLogic::DataTables::Row<VYQImageInfo>(row->ImageIds().front());
  if (!first) return;
  // Set before StartLevel, so the home service already holds Video when the level begins.
  VYQHomeService::Instance()->OpenForm = VYQOpenFormEnum::Video;
  const VYQLevelData level = VYQLevelService::MakeLevelData(first, first->Level);
  VYQLevelService::Instance()->StartLevel(&level, /*commit*/ false);
  VYQAnalysService::Instance()->TrackDraftPlay(record->Id);
}

void VYQVideoItem::OnBuyClick() {
  const VYQVideoData* record = Record();
  const VYQLogic::VYQVideoInfo* row = record ? record->GetInfo() : nullptr;
  if (!row || row->IsPay() != 1 || record->UnLock == 1) return;
  // The payment may be answered after this card is gone or has been given another video, so the
  // callback takes a Ref and the id rather than the record pointer.
  eng::Ref<VYQVideoItem> self(this);
  const int id = record->Id;
  VYQPayService::Instance()->ToPay(row->ShopId(), [self, id](const VYQPayData& paid) {
    if (paid.mStatus != CALL_SUCCESS) return;
    VYQVideoService* videos = VYQVideoService::Instance();
    videos->UnlockVideo(const_cast<VYQVideoDataList&>(videos->Videos()).Find(id));
    // The unlock above happens whatever became of the card; just the redraw depends on it. If
    // video 3 was bought and the card now shows video 7, video 3 is unlocked and this card is left
    // alone.
    if (VYQVideoItem* item = self.get(); item && item->mVideoId == id) item->Refresh();
  });
}

void VYQVideoItem::OnClipClick(int n) {
  const VYQVideoData* record = Record();
  const VYQLogic::VYQVideoInfo* row = record ? record->GetInfo() : nullptr;
  // n counts from 1 and the ids from 0, so n = 1 reads index 0. In a row of three ids, n = 4 stops
  // here instead of reading past the end.
  if (!row || n < 1 || n > int(row->ImageIds().size())) return;
  const VYQImageInfo* clip = VYQLogic::DataTables::Row<VYQImageInfo>(row->ImageIds()[size_t(n - 1)]);
  if (!clip) return;
  // A video's clips are the player's from its first won clip on; before that the page (which sets
  // a picture as the home picture or saves it) has nothing to offer.
  std::shared_ptr<VYQImageData> picture = VYQImageService::Instance()->FindImageData(clip, "");
  if (!picture) return;
  // Reached once there is a picture to show, so a card whose clips are not won yet makes no page
  // data.
  if (!mPage) mPage = std::make_shared<VYQPhotoPageData>();
  mPage->Mode = VYQPhotoEnum::None;
  mPage->ImageData = std::move(picture);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, VYQPhotoPageForm::FormId, fw::UserData(mPage));
}
