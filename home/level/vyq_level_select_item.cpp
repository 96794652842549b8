/*
 * Runs one card: shows the offered picture, sets which buttons are visible and turns clicks into
 * calls on the level service. The form hands over place and choice through SetData, and Refresh
 * derives the visible state from these, the VIP state and the service's swap allowance. The
 * direct, ad and VIP routes all end in TakeChoice, which commits the choice and starts the level.
 * A VIP event redraws the card while it is enabled.
 */
#include "home/level/vyq_level_select_item.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/ui/controls/button.h"
#include "home/level/vyq_level_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/vyq_image_node.h"

namespace {
// A null reference is ignored, so a card without one of the nodes still works.
void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}
bool ActiveSelf(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
void CloseIfOpen(fw::UIComponent* ui, int formId) {
  if (UIExtension::HasUIForm(ui, formId)) UIExtension::CloseUIForm(ui, formId);
}
}  // namespace

void VYQLevelSelectItem::Awake() { Bind(); }

void VYQLevelSelectItem::Bind() {
  // Bind is called from both Awake and Refresh, since data may be set before Awake has run. The
  // flag keeps the click listeners from being added twice, which would run each click twice.
  if (mBound) return;
  mBound = true;
  eng::GameObject* root = gameObject();
  auto node = [root](const char* path) {
    eng::GameObject* go = root->Find(path);
    if (!go) VYQDebug::LogWarning0(std::string("VYQLevelSelectItem: no ") + path + " under " + root->name());
    return eng::Ref<eng::GameObject>(go);
  };
  auto button = [&node](const char* path, std::function<void()> click) {
    eng::Ref<eng::GameObject> go = node(path);
    if (eng::Button* b = go ? go->GetComponent<eng::Button>() : nullptr) b->onClick.AddListener(std::move(click));
    return go;
  };
  button("Button", [this] { OnTakeClick(); });
  mButtonAd = button("ButtonAd", [this] { OnAdClick(); });
  mButtonVip = button("ButtonVip", [this] { OnVipClick(); });
  mButtonRefresh = button("ButtonRefresh", [this] { OnRefreshClick(); });
  mButtonAdBadge = node("ButtonAd1");
  mButtonVipBadge = node("ButtonVip1");
  mPicture = node("Mask/Image");
  if (eng::GameObject* picture = mPicture.get()) mImage = eng::Ref<VYQImageNode>(picture->GetComponent<VYQImageNode>());
}

void VYQLevelSelectItem::OnEnable() {
  if (mSubscribed) return;
  VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&VYQLevelSelectItem::OnEventHandle>(this));
  mSubscribed = true;
}

// A disabled card gets no VIP events; the next SetData or Refresh reads the VIP state again.
void VYQLevelSelectItem::OnDisable() {
  if (!mSubscribed) return;
  VYQNotification::RemoveNotification(kVipChannel, fw::EventHandler::Of<&VYQLevelSelectItem::OnEventHandle>(this));
  mSubscribed = false;
}

void VYQLevelSelectItem::OnEventHandle(const void*, const fw::GameEventArgs& e) {
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (a && a->Id() == kVipChannel && a->EventType == "VIPReloadData") Refresh();
}

void VYQLevelSelectItem::SetData(int index, const VYQLevelData* level) {
  mIndex = index;
  // Kept as a copy, because the service overwrites its list entries in place when a choice is
  // taken or swapped.
  mLevelData = level ? std::optional<VYQLevelData>(*level) : std::nullopt;
  Refresh();
}

void VYQLevelSelectItem::Refresh() {
  Bind();
  const bool vip = VYQVipService::Instance()->IsVipForLevelSelect();
  // A place without a choice shows no picture; the node lets its picture go when hidden.
  SetActive(mPicture, mLevelData.has_value());
  if (mLevelData)
    if (VYQImageNode* image = mImage.get()) image->SetImage(mLevelData->GetImageInfo(), mLevelData->ImageName, true, true);
  SetActive(mButtonAd, mIndex == kAdIndex);
  SetActive(mButtonAdBadge, mIndex == kAdIndex);
  SetActive(mButtonVipBadge, mIndex == kVipIndex);
  // For index 3 without VIP this is true: the VIP button shows and the swap button is hidden. With
  // VIP it is false: the VIP button goes and the swap button shows if the service still allows a
  // swap.
  const bool vipLocked = mIndex == kVipIndex && !vip;
  SetActive(mButtonVip, vipLocked);
  SetActive(mButtonRefresh, !vipLocked && VYQLevelService::Instance()->CanRefreshLevel());
}

void VYQLevelSelectItem::OnTakeClick() { TakeChoice(); }

void VYQLevelSelectItem::TakeChoice() {
  if (!mLevelData) return;
  // Copied first, so the start does not depend on the card's own data while forms are closing.
  const VYQLevelData chosen = *mLevelData;
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) {
    CloseIfOpen(ui, kWinPictureFormId);
    CloseIfOpen(ui, kGameFormId);
  }
  VYQLevelService::Instance()->StartLevel(&chosen, true);
}

void VYQLevelSelectItem::OnAdClick() {
  // The ad result can arrive after the card has gone, so the callback holds a Ref and checks it
  // before use. TakeChoice then reads the choice the card holds at that moment.
  eng::Ref<VYQLevelSelectItem> self = this;
  VYQAdService::Instance()->ShowAd(
      kAdId,
      [self](const VYQAdData& result) {
        if (result.mStatus != CALL_SUCCESS) {
          VYQMsgDialog::ShowLocalizedTip(kNoAdTip);
          return;
        }
        if (VYQLevelSelectItem* item = self.get()) item->TakeChoice();
      },
      true);
}

void VYQLevelSelectItem::OnVipClick() {
  if (!ActiveSelf(mButtonVip)) {
    TakeChoice();
    return;
  }
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, kVipPopupFormId);
}

void VYQLevelSelectItem::OnRefreshClick() {
  if (!mLevelData) return;
  // The swap replaces this item's choice (and redraws the form) before it returns.
  const VYQLevelData swapped = *mLevelData;
  VYQLevelService::Instance()->RefreshLevelChoice(&swapped);
  // Tracks the picture that was given up; by now mLevelData may hold its replacement.
  VYQAnalysService::Instance()->TrackRefresh(swapped);
}
