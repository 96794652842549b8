/*
 * Runs the screens after a win: two reward forms on a common base, then forms that show the won
 * picture or clip. A reward form resets its state, fixes the gold amount, pays it unless the win
 * already did, and plays the opening animation, whose end sends the coins flying; the gold counter
 * is refreshed when they land. Continue finishes an animation still running, closes the form and
 * passes the level on to the next form, or leaves the level if there is none. The picture and clip
 * forms pay nothing; their buttons follow whether the shown record is unlocked.
 */
#include "play/forms/vyq_win_forms.h"

#include <algorithm>
#include <utility>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/math/vyq_math.h"
#include "core/text/vyq_string.h"
#include "engine/prefab/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "home/image/vyq_image_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "home/video/vyq_video_slide_node.h"
#include "home/vyq_home_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/play_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/play_fx.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/props/vyq_reward_item.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/vyq_buttons.h"
#include "ui/widgets/vyq_fly_coin_node.h"

namespace {
// Gives an empty Ref for a missing node or component, so a prefab without it loses that part of
// the form and the rest still works.
template <class T>
eng::Ref<T> At(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}
eng::Ref<eng::GameObject> Node(eng::GameObject* root, const char* path) { return eng::Ref<eng::GameObject>(root->Find(path)); }
void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get()) g->SetActive(on);
}
bool ActiveSelf(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }

void OpenForm(int id, const fw::UserData& data = {}) {
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, id, data);
}

// The level id goes into the event data before the event is tracked, so that the event can carry
// it.
void TrackWithLevel(const char* event) {
  auto* analytics = VYQAnalysService::Instance();
  analytics->GetEventData()->SetValue("level_id", analytics->GetCurrentLevelId());
  analytics->TrackEvent(event);
}

// Drops the depth. A null object gives the origin, which is why FlyCoins checks its objects before
// calling this.
eng::Vector2 WorldPoint(eng::GameObject* go) {
  if (!go) return {};
  const eng::Vector3 p = go->transform()->position();
  return {p.x, p.y};
}

void SaveVideo(const std::string& path) { VYQSaveToGalleryMgr::Instance()->SaveVideo(path); }
}  // namespace

// The VIP doubling comes after the roll, so a roll of 7 pays 14 and a VIP amount is an even
// number.
int WinForms::RollGold() {
  int amount = VYQMath::RandomRange(6, 10);
  if (VYQVipService::Instance()->HasVip()) amount *= 2;
  return amount;
}

// Scans the table in order and returns the first row whose image ids contain the level's InfoId.
// The result points into the table and is not a copy; a null level, a missing table or no match
// gives nullptr.
const VYQLogic::VYQVideoInfo* WinForms::FindVideoOfLevel(const VYQLevelData* level) {
  const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQVideoInfo>();
  if (!level || !table) return nullptr;
  for (const auto& row : *table) {
    const auto& ids = row.ImageIds();
    if (std::find(ids.begin(), ids.end(), level->InfoId) != ids.end()) return &row;
  }
  return nullptr;
}

// ---- shared reward steps ------------------------------------------------------------------------

void WinRewardFormBase::BeginOpen(const fw::UserData& userData) {
  // The new number makes an ad answer requested in an earlier opening fail the comparison in
  // OnDoubleClick.
  ++mOpens;
  const VYQLevelData* level = userData.Get<VYQLevelData>();
  // The level is copied, so later steps do not depend on the user data. Without a level,
  // OnContinue leaves the level instead of opening the next form.
  mLevel = level ? std::optional<VYQLevelData>(*level) : std::nullopt;
  // Zero means "not fixed yet" to RollAmount, so this reset has to come before SetupRewards.
  mGold = 0;
  mPaidWithWin = false;
  mAnimationDone = false;
  if (VYQPropItem* gold = mGoldItem.get()) gold->SetProp(kGold, false);
  // One gold counter on the screen: the form's, where its coins land.
  if (VYQGameForm* game = VYQGameForm::Current()) game->CoverGoldCounter(this, true);
}

void WinRewardFormBase::OnClose(bool isShutdown, const fw::UserData& userData) {
  // Undoes the cover that BeginOpen put on the game form's gold counter.
  if (VYQGameForm* game = VYQGameForm::Current()) game->CoverGoldCounter(this, false);
  UGuiForm::OnClose(isShutdown, userData);
}

// Fixes the amount once per opening; a later call finds it non-zero and returns. If the win paid
// 12, mGold becomes 12 and the counter holds those 12 back. If TakeWinGold gives 0, an amount is
// rolled here and GrantFirstReward has to pay it.
void WinRewardFormBase::RollAmount() {
  if (mGold != 0) return;
  mGold = VYQGameService::Instance()->TakeWinGold();
  mPaidWithWin = mGold > 0;
  if (!mPaidWithWin) {
    mGold = WinForms::RollGold();
    return;
  }
  // Paid already: the counter counts it up when the coins land.
  if (VYQPropItem* gold = mGoldItem.get()) gold->HoldBack(mGold);
}

// Needs RollAmount first, which sets both the amount and the paid flag. No refresh is asked for
// with this grant, because OnCoinsLanded pushes it later.
void WinRewardFormBase::GrantFirstReward() {
  if (!mPaidWithWin) GrantReward(false);
}

// Pays the full amount at every call. The double reward is therefore a second equal payment: 8 for
// the win and 8 for the ad make 16.
void WinRewardFormBase::GrantReward(bool refresh) {
  VYQPropsService::Instance()->AddProp(kGold, mGold, refresh);
  VYQAnalysService::Instance()->TrackCoinGet(mGold, 1, 0);
}

// The star steps start at 0.45, 0.75 and 1.05 s and the animation completes at 1.35 s. All three
// steps run even with an empty star list, so both reward forms take the same time. The star nodes
// are shrunk to nothing at once, before the sequence starts, so that they can pop up one by one.
void WinRewardFormBase::PlayOpenAnimation(const std::vector<eng::GameObject*>& stars, eng::GameObject* panel) {
  PlayPopupOpenAnimation(this, panel);
  eng::Sequence s = eng::Tweens::NewSequence();
  s.AppendInterval(0.45f);
  for (int i = 1; i <= 3; ++i) {
    eng::GameObject* star = i <= int(stars.size()) ? stars[size_t(i - 1)] : nullptr;
    if (star) star->transform()->set_localScale({0, 0, 1});
    s.AppendCallback([this, i, star] {
      OnAniStarShow(i);
      if (star) eng::DoScale(star->transform(), 1.0f, 0.25f).SetEase(eng::Ease::OutBack).SetLink(star);
    });
    s.AppendInterval(0.3f);
  }
  s.AppendCallback([this] { CompleteAnimation(); });
  s.SetLink(gameObject());
}

void WinRewardFormBase::CompleteAnimation() {
  // Both the end of the sequence and an early Continue come here, and the flag lets just the first
  // of them start the coin flight.
  if (mAnimationDone || !available()) return;
  mAnimationDone = true;
  OnAniCompleted();
}

void WinRewardFormBase::OnAniStarShow(int i) {
  VYQDebug::Log(">>> star ani " + std::to_string(i), "FFCC00", {});
  // Steps beyond the earned stars stay silent: with 2 stars, steps 1 and 2 sound and step 3 does
  // not.
  if (VYQGameService::Instance()->GetStarCount() >= i) PlayFx::PlayUISound(9);
}

void WinRewardFormBase::FlyCoins(eng::GameObject* from) {
  VYQFlyCoinNode* fly = mFlyCoins.get();
  eng::GameObject* icon = mGoldItem ? mGoldItem->gameObject()->Find("ImageIcon") : nullptr;
  // Without an icon child the coins fly to the gold item itself.
  if (!icon && mGoldItem) icon = mGoldItem->gameObject();
  // With no flight possible the landing step runs at once; otherwise the counter would miss its
  // refresh.
  if (!fly || !from || !icon) {
    OnCoinsLanded();
    return;
  }
  fly->PlayFly(WorldPoint(from), WorldPoint(icon), [this] { OnCoinsLanded(); });
}

void WinRewardFormBase::OnCoinsLanded() { VYQNotification::Push(this, VYQPropsService::RefreshChannel, VYQPropsService::RefreshEvent, kGold); }

void WinRewardFormBase::OnDoubleClick() {
  PlayFx::PlayUISound(5);
  TrackWithLevel("double_click");
  // The answer may come much later, so it carries the number of the opening that asked. It is used
  // just when that number is still current and the form is available.
  const int serial = mOpens;
  VYQAdService::Instance()->ShowAd(kDoubleAdId, [this, serial](const VYQAdData& r) {
    if (serial == mOpens && available()) OnDoubleAdResult(r);
  }, true);
}

void WinRewardFormBase::OnDoubleAdResult(const VYQAdData& result) {
  // A failed ad pays nothing and leaves the form open, so the player can try again or continue.
  if (result.mStatus != CALL_SUCCESS) {
    VYQMsgDialog::ShowLocalizedTip("20022");
    return;
  }
  // Asks for the refresh at once, unlike the first grant, since the form closes right after this.
  GrantReward(true);
  TrackWithLevel("double__success");
  OnContinue();
}

void WinRewardFormBase::OnContinue() {
  if (!available()) return;
  PlayFx::PlayUISound(5);
  // The counters the animation has not reached yet still count up.
  CompleteAnimation();
  // Taken before Close, so the next step does not depend on what closing does to the form's state.
  const std::optional<VYQLevelData> level = mLevel;
  Close(true);
  if (level) OpenForm(kNextForm, fw::UserData(*level));
  else ExitLevel();
}

void WinRewardFormBase::ExitLevel() { VYQGameService::Instance()->ExitGame(); }

// ---- no-star win form ---------------------------------------------------------------------------

void VYQWinForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  mGoldItem = At<VYQPropItem>(root, "Content/Top/VYQPropItem");
  mAdButton = Node(root, "Content/ButtonNode/ButtonAd");
  mRewardList = Node(root, "Content/RewardNode/RewardNode");
  mTipNode = Node(root, "Content/RewardNode/GetTipNode");
  mFlyCoins = At<VYQFlyCoinNode>(root, "Content/FlyCoinNode");
  mPanel = Node(root, "Content");
  if (eng::GameObject* list = mRewardList.get())
    if (eng::GameObject* first = list->Find("RewardItem")) {
      // The first cell is both the template for clones and cell 0, so a single reward needs no
      // clone.
      mTemplate = eng::Ref<eng::GameObject>(first);
      mCells.emplace_back(first->GetComponent<VYQRewardItem>());
    }
  AddButtonListener("Content/ButtonNode/ButtonAd", [this] { OnDoubleClick(); });
  AddButtonListener("Content/ButtonNode/ButtonContinue", [this] { OnContinue(); });
}

void VYQWinForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  BeginOpen(userData);
  // A level that was already passed shows the tip in place of the reward and the ad button. No
  // amount is rolled then, so mGold stays 0.
  const bool replay = mLevel && mLevel->IsPass > 0;
  SetActive(mRewardList, !replay);
  SetActive(mAdButton, !replay);
  SetActive(mTipNode, replay);
  mRewards.clear();
  if (!replay) SetupRewards();
  else
    for (auto& c : mCells)
      if (VYQRewardItem* cell = c.get()) cell->Hide();
  // Any stars of the win came with its pass (VYQGameService::FinishGame).
  VYQDebug::Log("当前关卡获得的刷子数量：" + std::to_string(VYQGameService::Instance()->GetStarCount()), "FFCC00", {});
  // No stars are passed, but the star steps still take their time before the coins fly.
  PlayOpenAnimation({}, mPanel.get());
}

void VYQWinForm::SetupRewards() {
  RollAmount();
  mRewards = {VYQPropRewardData{kGold, mGold}};
  eng::GameObject* list = mRewardList.get();
  eng::GameObject* tmpl = mTemplate.get();
  // Cells are reused between openings and cloned just when there are more rewards than cells.
  // Those left over are hidden below.
  for (size_t k = 0; k < mRewards.size(); ++k) {
    if (k >= mCells.size() && list && tmpl) {
      eng::GameObject* clone = eng::Instantiate(tmpl, list->transform(), false);
      mCells.emplace_back(clone->GetComponent<VYQRewardItem>());
    }
    if (k < mCells.size())
      if (VYQRewardItem* cell = mCells[k].get()) cell->SetData(mRewards[k], 0);
  }
  for (size_t k = mRewards.size(); k < mCells.size(); ++k)
    if (VYQRewardItem* cell = mCells[k].get()) cell->Hide();
  // Pays after the cells are filled; RollAmount above has already settled whether the win paid.
  GrantFirstReward();
}

size_t VYQWinForm::ShownCells() const {
  size_t n = 0;
  for (const auto& c : mCells)
    if (c && c->gameObject()->activeSelf()) ++n;
  return n;
}

void VYQWinForm::OnAniCompleted() {
  VYQDebug::Log(">>> completed ani", "FFCC00", {});
  // A replay showed no reward, so no coins fly.
  if (mLevel && mLevel->IsPass >= 1) return;
  FlyCoins(mRewardList.get());
}

void VYQWinForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  for (auto& c : mCells)
    if (VYQRewardItem* cell = c.get()) cell->Hide();
  WinRewardFormBase::OnClose(isShutdown, userData);
}

// ---- star win form ------------------------------------------------------------------------------

void VYQWinStarForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  mGoldItem = At<VYQPropItem>(root, "Content/Top/VYQPropItem");
  mStarItem = At<VYQPropItem>(root, "Content/Top/StarItem");
  mAdButton = Node(root, "Content/NodeButton/ButtonAd");
  for (int i = 1; i <= 3; ++i) {
    eng::GameObject* slot = root->Find("Content/NodeStars/ImageStar" + std::to_string(i));
    // A missing slot is stored as an empty Ref, which keeps index k on star k + 1 for both the
    // slots and their lights.
    mStars.emplace_back(slot);
    mStarLights.emplace_back(slot ? slot->Find("Image") : nullptr);
  }
  mTextCombo = At<eng::Text>(root, "Content/NodeInfo/ImageCombo/TextCombo");
  mTextTime = At<eng::Text>(root, "Content/NodeInfo/ImageTime/TextTime");
  mTextGold = At<eng::Text>(root, "Content/NodeInfo/ImageWinGold/Layout/TextGold");
  mFlyCoins = At<VYQFlyCoinNode>(root, "FlyCoinNode");
  mPanel = Node(root, "Content");
  AddButtonListener("Content/NodeButton/ButtonAd", [this] { OnDoubleClick(); });
  AddButtonListener("Content/NodeButton/ButtonContinue", [this] { OnContinue(); });
}

void VYQWinStarForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  BeginOpen(userData);
  // The win gave its stars with its pass; the counter counts them up when the animation ends.
  mHeldStars = VYQGameService::Instance()->TakeWinStars();
  if (VYQPropItem* item = mStarItem.get()) {
    item->SetProp(kStars, false);
    item->HoldBack(mHeldStars);
  }
  const int stars = VYQGameService::Instance()->GetStarCount();
  // The lights show the result, while all three slots pop up in the animation: with 2 stars,
  // lights 0 and 1 are on and light 2 is off.
  for (size_t k = 0; k < mStarLights.size(); ++k) SetActive(mStarLights[k], int(k) < stars);
  // Must run before the gold text is set, because mGold is 0 until the amount is fixed.
  SetupRewards();
  if (eng::Text* t = mTextGold.get()) t->set_text(std::to_string(mGold));
  // The cast drops the fraction, so 75.9 s left is shown as 75 s.
  if (eng::Text* t = mTextTime.get()) t->set_text(VYQString::GetMinAndSec(int64_t(VYQJGameService::Instance()->TimeLeft())));
  if (eng::Text* t = mTextCombo.get()) t->set_text(std::to_string(VYQGameService::Instance()->ComboCount()));
  std::vector<eng::GameObject*> slots;
  for (auto& s : mStars) slots.push_back(s.get());
  PlayOpenAnimation(slots, mPanel.get());
}

void VYQWinStarForm::SetupRewards() {
  RollAmount();
  GrantFirstReward();
}

int VYQWinStarForm::LitStars() const {
  int n = 0;
  for (const auto& l : mStarLights) n += ActiveSelf(l) ? 1 : 0;
  return n;
}

void VYQWinStarForm::OnAniCompleted() {
  VYQDebug::Log(">>> completed ani", "FFCC00", {});
  FlyCoins(mTextGold ? mTextGold->gameObject() : nullptr);
  // The stars have no flight, so their refresh is pushed right away while the gold waits for its
  // coins. The exchange clears the held number, and nothing is pushed when no stars were held.
  if (std::exchange(mHeldStars, 0) > 0)
    VYQNotification::Push(this, VYQPropsService::RefreshChannel, VYQPropsService::RefreshEvent, kStars);
}

void VYQWinPropItem::Awake() {
  // An icon that is already set is kept; the child is looked up just as a fallback.
  if (!mIcon)
    if (eng::GameObject* i = gameObject()->Find("Image")) mIcon = eng::Ref<eng::Image>(i->GetComponent<eng::Image>());
  if (eng::GameObject* t = gameObject()->Find("TextNum")) mNum = eng::Ref<eng::Text>(t->GetComponent<eng::Text>());
}

// ---- picture form -------------------------------------------------------------------------------

void VYQWinDownForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  mSave = Node(root, "Content/NodeButton/ButtonDown");
  mAd = Node(root, "Content/NodeButton/Layout/ButtonAd");
  mButtonAd = At<VYQButtonAd>(root, "Content/NodeButton/Layout/ButtonAd");
  mLike = At<VYQButtonLike>(root, "Content/NodeImage/ButtonLike");
  mGoldItem = At<VYQPropItem>(root, "Content/Top/VYQPropItem");
  mImage = At<VYQImageNode>(root, "Content/NodeImage/ImageBg2/Mask/Image");
  mVideo = At<VYQVideoNode>(root, "Content/NodeImage/ImageBg2/Mask/Video");
  mVideoObject = Node(root, "Content/NodeImage/ImageBg2/Mask/Video");
  AddButtonListener("Content/NodeButton/ButtonDown", [this] { OnSaveClick(); });
  AddButtonListener("Content/NodeButton/Layout/ButtonContinue", [this] { OnContinue(); });
  AddButtonListener("Content/Top/ButtonHome", [this] { OnHome(); });
}

void VYQWinDownForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // The flag keeps a repeated opening from adding the handler twice and tells OnClose whether
  // there is one to remove.
  if (!mSubscribed) {
    VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&VYQWinDownForm::OnEventHandle>(this));
    mSubscribed = true;
  }
  if (VYQPropItem* gold = mGoldItem.get()) gold->SetProp(101, false);
  // With no content node the form fades in without the scaling.
  PlayPopupOpenAnimation(this, nullptr);
  const VYQLevelData* level = userData.Get<VYQLevelData>();
  if (!level) return;
  mLevel = *level;
  mRow = FindImageInfo(level->InfoId);
  auto picture = mRow ? VYQImageService::Instance()->FindImageData(mRow, level->ImageName) : nullptr;
  // The card shows the level's picture (its placeholder until it arrives) under the clip, so it is
  // never an empty card: not while the clip loads, nor when the clip cannot be had.
  if (VYQImageNode* image = mImage.get()) {
    if (picture) image->SetImageData(picture.get(), false, true);
    else if (mRow) image->SetImage(mRow, level->ImageName.empty() ? mRow->ImageName : level->ImageName, false, true);
    else image->ShowSelectBox();
  }
  // The like, ad and save steps below all need the record, so they are skipped without one.
  if (!picture) {
    VYQDebug::LogWarning0("VYQWinDownForm: no picture record for picture " + std::to_string(level->InfoId));
    SetActive(mVideoObject, false);
    return;
  }
  mPicture = picture;
  const bool video = VYQImageService::Instance()->IsVideoImage(mRow);
  if (video) {
    if (VYQVideoNode* v = mVideo.get()) {
      // Loading can end after the node is gone, so the callback holds a Ref and tests it before
      // use.
      eng::Ref<VYQVideoNode> node = v;
      v->SetupVideo(*mRow, true, [node] {
        // Ready or failed: the screen shows only a clip that has its first frame.
        VYQVideoNode* n = node.get();
        eng::RawImage* screen = n ? n->GetScreen() : nullptr;
        if (screen) screen->set_enabled(n->GetPlayer() && n->GetPlayer()->isPrepared());
      });
      // Until then the screen would cover the picture with an empty frame (or the last clip's).
      if (eng::RawImage* screen = v->GetScreen()) screen->set_enabled(false);
    }
  }
  SetActive(mVideoObject, video);
  if (VYQButtonLike* like = mLike.get()) like->Setup(mPicture, [] {});
  // The ad id depends on what is shown: 13 for a clip, 1 for a still picture.
  if (VYQButtonAd* ad = mButtonAd.get()) ad->Setup(mPicture, video ? 13 : 1, [this] { OnAdUnlocked(); });
  // A record with IsDown 0 offers the ad and one with 1 offers the save button; any other value
  // hides both.
  SetActive(mAd, mPicture->IsDown == 0);
  SetActive(mSave, mPicture->IsDown == 1);
}

void VYQWinDownForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (mSubscribed) {
    VYQNotification::RemoveNotification(kVipChannel, fw::EventHandler::Of<&VYQWinDownForm::OnEventHandle>(this));
    mSubscribed = false;
  }
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQWinDownForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // Other events on this channel are ignored. A VIP reload refreshes the ad button while the form
  // stays open.
  if (a && a->Id() == kVipChannel && a->EventType == "VIPReloadData")
    if (VYQButtonAd* ad = mButtonAd.get()) ad->Refresh();
}

bool VYQWinDownForm::SaveShown() const { return ActiveSelf(mSave); }
bool VYQWinDownForm::AdShown() const { return ActiveSelf(mAd); }
bool VYQWinDownForm::VideoShown() const { return ActiveSelf(mVideoObject); }

void VYQWinDownForm::Save() {
  // What is visible decides what is saved: the clip if its node is shown, otherwise the picture.
  if (!VideoShown()) {
    if (VYQImageNode* image = mImage.get()) image->SaveToGallery(1);
    return;
  }
  // The node's own file path is preferred. When it is empty and the row is known, the path is
  // built from the row.
  if (VYQVideoNode* v = mVideo.get()) SaveVideo(v->LocalPath.empty() && mRow ? VYQVideoService::GetVideoFilePath(*mRow) : v->LocalPath);
}

void VYQWinDownForm::OnSaveClick() {
  PlayFx::PlayUISound(5);
  Save();
}

// Watching the ad also saves the picture at once. The buttons are swapped by hand here, so the
// save button is ready for another save.
void VYQWinDownForm::OnAdUnlocked() {
  Save();
  SetActive(mAd, false);
  SetActive(mSave, true);
}

void VYQWinDownForm::OnContinue() {
  PlayFx::PlayUISound(5);
  const int level = mLevel ? mLevel->Level : 0;
  // The level choice follows a first win on levels up to 5 with source type 1. Level 3 won for the
  // first time opens it, while a replay of level 3 leaves the level. Without level data the number
  // is 0 and the test fails on mLevel, so the form simply exits.
  const bool firstOfFive = mLevel && mLevel->IsPass == 0 && mRow && mRow->SourceType() == 1 && level <= 5;
  if (!firstOfFive) {
    Close(true);
    if (level == 14) VYQHomeService::Instance()->ShowEvaluateOrExit();
    else VYQGameService::Instance()->ExitGame();
    return;
  }
  // The picture stays under the level choice, which closes it (or leaves the level) itself.
  OpenForm(WinForms::kLevelChoiceForm, fw::UserData(true));
}

// Leaves directly, without the level choice or the level 14 step that Continue may take.
void VYQWinDownForm::OnHome() {
  PlayFx::PlayUISound(5);
  Close(true);
  VYQGameService::Instance()->ExitGame();
}

// ---- video form ---------------------------------------------------------------------------------

void VYQWinVideoForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  mGoldItem = At<VYQPropItem>(root, "Content/Top/VYQPropItem");
  mAd = Node(root, "Content/NodeButton/Layout/ButtonAd");
  mButtonAd = At<VYQButtonAd>(root, "Content/NodeButton/Layout/ButtonAd");
  mSave = Node(root, "Content/NodeButton/ButtonDown");
  mSlide = At<VYQVideoSlideNode>(root, "Content/NodeImage");
  AddButtonListener("Content/Top/ButtonHome", [this] { OnHome(); });
  AddButtonListener("Content/NodeButton/Layout/ButtonContinue", [this] { OnContinue(); });
  AddButtonListener("Content/NodeButton/ButtonDown", [this] { OnSaveClick(); });
}

void VYQWinVideoForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  if (VYQPropItem* gold = mGoldItem.get()) gold->SetProp(101, false);
  PlayPopupOpenAnimation(this, nullptr);
  // Cleared first, so a failed lookup does not leave the clips of an earlier opening in place.
  mVideo = nullptr;
  if (!userData.HasValue()) return;
  mVideo = WinForms::FindVideoOfLevel(userData.Get<VYQLevelData>());
  if (!mVideo) {
    VYQDebug::LogWarning0("VYQWinVideoForm: the level has no video record");
    return;
  }
  RefreshUI();
}

void VYQWinVideoForm::RefreshUI() {
  // The slide gets RefreshButtons as its callback, and the direct call below sets the buttons
  // without waiting for it.
  if (VYQVideoSlideNode* slide = mSlide.get()) slide->SetData(mVideo, [this] { RefreshButtons(); });
  RefreshButtons();
}

void VYQWinVideoForm::RefreshButtons() {
  auto record = mSlide ? mSlide->GetCurrentImageData() : nullptr;
  // Without a current record the buttons keep their state.
  if (!record) return;
  SetActive(mSave, record->IsDown == 1);
  SetActive(mAd, record->IsDown == 0);
  // Set up again at every refresh, so the ad unlocks the record that is current now and not the
  // one before it.
  if (VYQButtonAd* ad = mButtonAd.get()) ad->Setup(record, kAdId, [this] { OnAdUnlocked(); });
}

void VYQWinVideoForm::SaveCurrent() {
  const VYQImageInfo* row = mSlide ? mSlide->CurrentRow() : nullptr;
  if (row) SaveVideo(VYQVideoService::GetVideoFilePath(*row));
}

void VYQWinVideoForm::OnSaveClick() {
  PlayFx::PlayUISound(5);
  SaveCurrent();
}

// Unlike the picture form, this does not swap the buttons by hand. RefreshButtons reads IsDown
// again, so the save button appears once the record says 1.
void VYQWinVideoForm::OnAdUnlocked() {
  if (!mSlide || !mSlide->GetCurrentImageData()) return;
  SaveCurrent();
  RefreshButtons();
}

// This form has no level choice: it closes and then leaves the level, and Home does the same.
void VYQWinVideoForm::OnContinue() {
  PlayFx::PlayUISound(5);
  Close(true);
  VYQGameService::Instance()->ExitGame();
}

void VYQWinVideoForm::OnHome() { OnContinue(); }
