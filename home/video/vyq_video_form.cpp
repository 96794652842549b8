/*
 * Fills a recycling list with video cards and can run a show-off scroll over it. OnInit hooks up
 * the list callbacks, OnOpen sets the row count and redraws, and the list then calls FillCell for
 * the rows it needs. The show-off needs both an opening with true and a list that has finished its
 * own setup, so it can be started from either place.
 */
#include "home/video/vyq_video_form.h"

#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "home/video/vyq_video_item.h"
#include "home/video/vyq_video_pack_form.h"
#include "home/video/vyq_video_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/lists/vyq_scroll_list.h"
#include "ui/widgets/register_ui_widgets.h"

void VYQVideoForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  auto& types = eng::TypeRegistry::Get();
  types.RegisterComponent<VYQVideoItem>("VYQVideoItem");
  types.RegisterComponent<VYQVideoForm>("VYQVideoForm");
  VYQVideoPackForm::RegisterTypes();
}

void VYQVideoForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* go = gameObject()->Find("Content/Center/Scroll View");
  mList = eng::Ref<VYQScrollList>(go ? go->GetComponent<VYQScrollList>() : nullptr);
  if (VYQScrollList* list = mList.get()) {
    list->onCellForRowAtIndexPath = [this](int i, eng::Transform*, UICell* cell) { FillCell(i, cell); };
    // The list may finish its setup before or after OnOpen. If it comes first, mShowAll is still
    // false and OnOpen starts the show-off; if it comes second, this callback does.
    list->onInitVYQScrollList = [this] {
      mListReady = true;
      if (mShowAll) ShowOffAll();
    };
  }
  AddButtonListener("Content/Top/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("Content/Center/ButtonBuyAll", [] {});
}

void VYQVideoForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const bool* all = userData.Get<bool>();
  // An opening without a value reads as false, which also clears the request left by an earlier
  // opening.
  mShowAll = all && *all;
  VYQVideoService* videos = VYQVideoService::Instance();
  videos->Init();
  if (VYQScrollList* list = mList.get()) {
    list->set_ChildCount(int(videos->Videos().List.size()));
    list->RefreshViewItem();
  }
  if (mListReady && mShowAll) ShowOffAll();
}

void VYQVideoForm::FillCell(int index, UICell* cell) {
  auto* card = dynamic_cast<VYQVideoItem*>(cell);
  const auto& list = VYQVideoService::Instance()->Videos().List;
  // The index is checked against the current list, so a cell asked for beyond its end keeps what
  // it had.
  if (card && index >= 0 && size_t(index) < list.size()) card->SetData(list[size_t(index)]);
}

// Recycled cells that are inactive are left out, so the result can be shorter than the list's set
// of cells.
std::vector<VYQVideoItem*> VYQVideoForm::Cards() const {
  std::vector<VYQVideoItem*> cards;
  if (VYQScrollList* list = mList.get())
    for (const auto& [index, cell] : list->ListCells())
      if (auto* card = dynamic_cast<VYQVideoItem*>(cell.get()); card && card->gameObject()->activeSelf()) cards.push_back(card);
  return cards;
}

void VYQVideoForm::ShowOffAll() {
  VYQScrollList* list = mList.get();
  if (list && list->ChildCount() > 0) {
    // Rows count from 0, so 12 videos jump to row 11. Any return still waiting from an earlier
    // show-off is stopped first, or it would pull the list back too soon.
    list->JumpToViewItem(list->ChildCount() - 1, false);
    StopCoroutine(mShowOff);
    mShowOff = StartCoroutine(ReturnToTop());
  }
  VYQMsgDialog::ShowLocalizedTip("AllVideo");
}

eng::Routine VYQVideoForm::ReturnToTop() {
  co_await eng::WaitForSecondsRealtime(kShowOffPause);
  // The list is looked up again after the wait, as it may have gone in the meantime.
  if (VYQScrollList* list = mList.get()) list->JumpToViewItemByTime(0, kShowOffReturn);
}
