/*
 * Shows the avatars in a scroll list and saves the marked one on confirm. A tapped cell records
 * the pending choice in VYQAvatorService and pushes an event; OnSelectEvent answers by redrawing
 * the cells, which read the choice back from the service. OnInit builds the handler once, and
 * OnOpen and OnClose add and remove it, so the form listens only while open.
 */
#include "progression/avator/vyq_avator_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/reflect.h"
#include "progression/avator/vyq_avator_item.h"
#include "progression/avator/vyq_avator_service.h"
#include "ui/lists/vyq_scroll_list.h"

namespace {
constexpr const char* kBase = "Content/ImagBigBg/";
}

void VYQAvatorForm::RegisterTypes() {
  static bool done = false;
  // Repeated calls return here, so each type is registered just once.
  if (done) return;
  done = true;
  eng::TypeRegistry::Get().RegisterComponent<VYQAvatorForm>("VYQAvatorForm");
  eng::TypeRegistry::Get().RegisterComponent<VYQAvatorItem>("VYQAvatorItem");
}

void VYQAvatorForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  if (eng::GameObject* go = gameObject()->Find(std::string(kBase) + "ImageSmallBg/Scroll View"))
    list_ = eng::Ref<VYQScrollList>(go->GetComponent<VYQScrollList>());
  if (VYQScrollList* list = list_.get())
    list->onCellForRowAtIndexPath = [](int index, eng::Transform*, UICell* cell) {
      // Rows count from 0 and avatars from 1: row 0 shows avatar 1 and row 9 shows avatar 10.
      if (auto* item = dynamic_cast<VYQAvatorItem*>(cell)) item->SetId(index + 1);
    };
  AddButtonListener(std::string(kBase) + "ButtonBase", [this] { OnConfirmClick(); });
  AddButtonListener(std::string(kBase) + "ButtonClose", [this] { OnCloseClick(); });
  // Kept as a member because OnClose must pass the same handler that OnOpen added.
  handler_ = fw::EventHandler::Lambda(this, [this](const void* sender, const fw::GameEventArgs& e) { OnSelectEvent(sender, e); });
}

void VYQAvatorForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // The flag pairs each add with one remove, even if OnOpen or OnClose runs twice in a row.
  if (!listening_) {
    VYQNotification::AddNotification(VYQAvatorItem::kChannel, handler_);
    listening_ = true;
  }
  if (VYQScrollList* list = list_.get()) {
    list->set_ChildCount(VYQAvatorService::kCount);
    // A reopened form keeps its cells: draw them from the current choice again.
    list->RefreshViewItem();
  }
}

void VYQAvatorForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (listening_) {
    VYQNotification::RemoveNotification(VYQAvatorItem::kChannel, handler_);
    listening_ = false;
  }
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQAvatorForm::OnSelectEvent(const void*, const fw::GameEventArgs& e) {
  const auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  // Other events on this channel are ignored.
  if (!args || args->EventType != VYQAvatorItem::kSelectEvent) return;
  if (VYQScrollList* list = list_.get())
    for (const auto& [index, cell] : list->ListCells())
      if (auto* item = dynamic_cast<VYQAvatorItem*>(cell.get())) item->Refresh();
}

VYQAvatorItem* VYQAvatorForm::Cell(int avatarId) const {
  VYQScrollList* list = list_.get();
  if (!list) return nullptr;
  // A cell that is not active may still carry an id from earlier use, so it does not count as
  // showing the avatar.
  for (const auto& [index, cell] : list->ListCells())
    if (auto* item = dynamic_cast<VYQAvatorItem*>(cell.get()); item && item->Id() == avatarId && item->gameObject()->activeInHierarchy())
      return item;
  return nullptr;
}

void VYQAvatorForm::OnConfirmClick() {
  VYQAvatorService* avatars = VYQAvatorService::Instance();
  // If nothing was tapped, CurrentChoice is the saved avatar and confirming writes the same value
  // again.
  avatars->SetAvatar(avatars->CurrentChoice());
  VYQNotification::Push(this, kHomeChannel, kChangeEvent);
  Close(true);
}
