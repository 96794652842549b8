/*
 * Runs the limited pack popup from opening to purchase. OnOpen takes the memory flag from the pack
 * service, then RefreshUI turns the offered shop row into reward ids, clips and a price. OnUpdate
 * re-reads the stored window end each time and closes the form when it has passed. On a low-memory
 * device mRotation and mFilled drive a rotation in which each finished clip starts the next;
 * otherwise all filled slots loop together. A successful payment grants the reward, moves the
 * service's offer on and overwrites the window end.
 */
#include "home/vyq_limit_video_pack_form.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/text.h"
#include "framework/setting/setting_component.h"
#include "home/vyq_limit_video_pack_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
// Reward gids from this value up are looked up as picture pools; smaller ones are passed over. The
// service's preload draws the same line with gid > 10000.
constexpr int kFirstVideoReward = 10001;
}

void VYQLimitVideoPackForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQLimitVideoPackForm>("VYQLimitVideoPackForm");
}

// Gives the end on the millisecond clock of CurrentTimeMillis. The whole text must be a number:
// "1700x" parses up to the x, so the end pointer check rejects it and -1 comes back.
int64_t VYQLimitVideoPackForm::WindowEnd() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const std::string text = setting ? setting->GetString(kWindowKey, "") : std::string();
  if (text.empty()) return -1;
  int64_t end = 0;
  const auto [at, err] = std::from_chars(text.data(), text.data() + text.size(), end);
  if (err != std::errc() || at != text.data() + text.size()) {
    // Read every frame: say it once per text.
    static std::string s_reported;
    if (s_reported != text) {
      s_reported = text;
      VYQDebug::LogWarning0(std::string("'") + kWindowKey + "' is not a number ('" + text + "'); no window is open");
    }
    return -1;
  }
  return end;
}

void VYQLimitVideoPackForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* layout = gameObject()->Find("Content/Layout");
  // The scene names count from 1 and the array from 0, so "Item1" fills mSlots[0]. A missing child
  // leaves its Ref empty, which is why later code tests each one.
  for (int n = 1; n <= kSlots && layout; ++n) {
    const std::string item = "Item" + std::to_string(n);
    mSlots[n - 1].item = eng::Ref<eng::GameObject>(layout->Find(item));
    if (eng::GameObject* go = layout->Find(item + "/Mask/Video")) mSlots[n - 1].video = eng::Ref<VYQVideoNode>(go->GetComponent<VYQVideoNode>());
  }
  if (eng::GameObject* go = gameObject()->Find("Content/ButtonBuy/Text")) mPrice = eng::Ref<eng::Text>(go->GetComponent<eng::Text>());
  if (eng::GameObject* go = gameObject()->Find("Content/Title/Image/TextTime")) mTime = eng::Ref<eng::Text>(go->GetComponent<eng::Text>());
  AddButtonListener("Content/ButtonBuy", [this] { OnBuyClick(); });
  AddButtonListener("Content/ButtonClose", [this] { OnCloseClick(); });
  mLowMemory = true;
}

void VYQLimitVideoPackForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  mRow = nullptr;
  // Must be read before RefreshUI, which decides from it how many clips play at once.
  mLowMemory = VYQLimitVideoPackService::Instance()->IsLowMemory;
  UpdateCountdown();
  RefreshUI();
}

void VYQLimitVideoPackForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  UpdateCountdown();
}

// A negative end means no window: the form stays open and the time text is left as it was.
// Otherwise 125900 ms left gives 125 whole seconds and the text "02:05". The last 999 ms show
// "00:00", and the form closes once less than 1 ms is left.
void VYQLimitVideoPackForm::UpdateCountdown() {
  const int64_t end = WindowEnd();
  if (end < 0) return;
  const int64_t remaining = end - VYQTimeUtils::CurrentTimeMillis();
  if (remaining < 1) {
    Close(true);
    return;
  }
  const int64_t seconds = remaining / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", int(seconds / 60 % 60), int(seconds % 60));
  if (eng::Text* t = mTime.get()) t->set_text(text);
}

void VYQLimitVideoPackForm::RefreshUI() {
  // Both are reset before any early return, so a missing shop row leaves mFilled at 0 and
  // PlayNextVideo does nothing.
  mRotation = 0;
  mFilled = 0;
  mRow = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(VYQLimitVideoPackService::Instance()->CurPackId);
  if (!mRow) return;
  std::vector<int32_t> ids;
  if (auto rewards = VYQPropsService::Instance()->GetRewardList(mRow->RewardId())) {
    // Searched from the back, so the last reward with a high enough gid decides. The search ends
    // there even if that gid has no pool row, and ids then stays empty.
    for (auto it = rewards->rbegin(); it != rewards->rend(); ++it)
      if (it->gid >= kFirstVideoReward) {
        if (const auto* pool = VYQLogic::DataTables::Row<VYQLogic::VYQImageRewardInfo>(it->gid)) ids = pool->ImageIds();
        break;
      }
  }
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = mSlots[i];
    VYQVideoNode* video = slot.video.get();
    const VYQImageInfo* row = i < int(ids.size()) ? VYQLogic::DataTables::Row<VYQImageInfo>(ids[i]) : nullptr;
    // Slots beyond the id list, or whose id has no picture row, are hidden. With four valid ids,
    // Item5 and Item6 go dark.
    if (eng::GameObject* item = slot.item.get()) item->SetActive(row != nullptr);
    if (!video) continue;
    // Players left from an earlier refresh are stopped slot by slot, before the slot is set up
    // again, to keep the number of live players down.
    if (mLowMemory && video->HasPlayer()) video->StopVideo();
    if (!row) continue;
    // One past the last filled slot, not a count: rows in slots 0 and 2 alone give 3.
    mFilled = i + 1;
    // mRotation is 0 here, so on a low-memory device only the first slot starts playing; the
    // others are set up without playing.
    const bool play = !mLowMemory || i == mRotation;
    video->SetupVideo(*row, play, nullptr);
    if (mLowMemory) {
      video->ReplayAtEnd = false;
      video->OnFinished = [this] { PlayNextVideo(); };
    } else {
      // The form can be refreshed more than once on the same nodes, so the rotation handler is
      // cleared as well as looping switched on.
      video->ReplayAtEnd = true;
      video->OnFinished = nullptr;
    }
  }
  if (eng::Text* t = mPrice.get()) t->set_text(VYQPayService::Instance()->GetPriceText(mRow));
}

// Stops the current clip before starting the next, so the rotation does not hold two playing
// clips. With mFilled at 3 the slots run 0, 1, 2, 0; with 1 the same clip starts again. The guard
// also prevents a modulo by zero.
void VYQLimitVideoPackForm::PlayNextVideo() {
  if (mFilled < 1) return;
  if (VYQVideoNode* video = mSlots[mRotation].video.get()) video->StopVideo();
  mRotation = (mRotation + 1) % mFilled;
  if (VYQVideoNode* video = mSlots[mRotation].video.get()) video->PlayVideo([this] { PlayNextVideo(); });
}

void VYQLimitVideoPackForm::OnBuyClick() {
  if (!mRow) return;
  // The payment result may arrive after the form is gone, so the callback goes through a Ref and
  // drops the result if the form no longer exists.
  eng::Ref<VYQLimitVideoPackForm> self(this);
  VYQPayService::Instance()->ToPay(mRow->Id(), [self](const VYQPayData& record) {
    if (VYQLimitVideoPackForm* form = self.get()) form->OnPayResult(record);
  });
}

// Any status but CALL_SUCCESS leaves the form open and the offer unchanged. The row is held in a
// local so that the steps after Close do not depend on mRow.
void VYQLimitVideoPackForm::OnPayResult(const VYQPayData& record) {
  if (record.mStatus != CALL_SUCCESS || !mRow) return;
  const VYQLogic::VYQShopInfo* row = mRow;
  VYQShopService::Instance()->AddBuyCount(row);
  VYQPropsService::Instance()->GrantRewardById(row->RewardId(), /*isDouble*/ false, /*showForm*/ true);
  Close(true);
  VYQAnalysService::Instance()->TrackEvent("limitvideo_pac_buy_success");
  VYQLimitVideoPackService::Instance()->MarkBought(row->Id());
  // The day's window ends with the purchase.
  if (fw::SettingComponent* setting = VYQGameEntryBase::Setting())
    setting->SetString(kWindowKey, std::to_string(VYQTimeUtils::CurrentTimeMillis()));
}

// Only this path pushes "RefreshSuggest_"; closing by countdown or by purchase does not pass
// through here.
void VYQLimitVideoPackForm::OnCloseClick() {
  Close(true);
  VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
