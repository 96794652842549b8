/*
 * Shows the gold ladder as a scrolling list and passes taps on to VYQGoldStepPayService. The form
 * holds the step rows and the current index; the list asks FillCell for each row, and the row item
 * hands each tier's state to its button. Claims and purchases go to the service, and an event on
 * kStepChannel redraws the rows and pass labels. OnOpen subscribes to that channel and OnClose
 * unsubscribes. GetJumpIndex must run before the rows are finally drawn, because it also sets the
 * current index they are drawn with.
 */
#include "progression/goldstep/vyq_gold_step_pay_form.h"

#include <charconv>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/button.h"
#include "framework/localization/localization_component.h"
#include "platform/pay/vyq_pay_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_prop_items.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
constexpr int kGold = 101;
constexpr int kClickSound = 3;

// A missing root, path or component gives an empty reference, so users of the result test get()
// before use.
template <class T>
eng::Ref<T> Child(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}

void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get()) g->SetActive(on);
}

/// A cell's object name read as its row index; 0 when it is not a number.
int NameNumber(const std::string& name) {
  int value = 0;
  const auto [at, err] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole name must be digits that fit an int: "12" gives 12, while "12a" and "Cell" give 0.
  return err == std::errc() && at == name.data() + name.size() ? value : 0;
}

// Without the localization component the key itself is shown.
std::string Localized(const char* key) {
  fw::LocalizationComponent* l = VYQGameEntryBase::Localization();
  return l ? l->GetString(key) : std::string(key);
}
}  // namespace

// ---- a tier's button ----

VYQGoldStepButtonItem::VYQGoldStepButtonItem(eng::GameObject* view)
    : view_(view),
      lock_(view ? view->Find("Lock") : nullptr),
      get_(view ? view->Find("Get") : nullptr),
      reddot_(view ? view->Find("Reddot") : nullptr),
      getText_(Child<eng::Text>(view, "Get/Text")),
      num_(view ? view->Find("PropNumItem") : nullptr) {}

// States as drawn and as answered by OnClick: 0 is a tier whose pass is not bought, 1 can be
// claimed, 2 is a level not yet reached, 3 is already claimed. 0 and 2 look alike, both with the
// lock, and differ only in the tip a tap gives.
void VYQGoldStepButtonItem::SetData(int stepId, int state, int amount, int tier) {
  stepId_ = stepId;
  state_ = state;
  tier_ = tier;
  reward_ = {kGold, amount};
  if (eng::GameObject* n = num_.get())
    if (auto* item = n->GetComponent<VYQPropNumItem>()) item->SetData(reward_);
  Show(lock_, state == 0 || state == 2);
  Show(get_, state == 3);
  Show(reddot_, state == 1);
  if (eng::Text* t = getText_.get()) t->set_text(Localized("GoldStepClaimed"));
}

void VYQGoldStepButtonItem::OnClick() {
  SoundExtension::PlayUISound(VYQGameEntryBase::Sound(), kClickSound, false, "Sound");
  // Acts on the state from the last SetData, not on a fresh query, so rows must be redrawn when
  // the service's state changes.
  switch (state_) {
    case 0: VYQMsgDialog::ShowLocalizedTip("GoldStepUnlockVip"); break;
    case 1: VYQGoldStepPayService::Instance()->ClaimStep(stepId_, tier_); break;
    case 2: VYQMsgDialog::ShowLocalizedTip("GoldStepUnlockLevel"); break;
    default: VYQMsgDialog::ShowLocalizedTip("GoldStepHaveGet"); break;
  }
}

// ---- a step's row ----

void VYQGoldStepPayItem::InitView() {
  // SetData calls this each time a row is filled; without the guard every refill would append the
  // buttons again and add another click listener to each.
  if (bound_) return;
  bound_ = true;
  eng::GameObject* root = gameObject();
  level_ = Child<eng::Text>(root, "Level/Text");
  marker_ = Child<eng::Image>(root, "Level/Image");
  bar_ = Child<eng::Image>(root, "Level/Progress/bar");
  if (eng::GameObject* box = root->Find("Box"))
    for (eng::GameObject* child : box->children()) {
      auto* button = child->GetComponent<eng::Button>();
      // Children without a button are passed over, so k counts buttons, not children. SetData uses
      // that position as the tier, which makes the order of buttons in the box the order of tiers:
      // free, first pass, second pass.
      if (!button) continue;
      const size_t k = buttons_.size();
      buttons_.emplace_back(child);
      // The list of buttons is complete before any click, so the index stays valid.
      button->onClick.AddListener([this, k] { buttons_[k].OnClick(); });
    }
}

void VYQGoldStepPayItem::SetData(const VYQLogic::VYQGoldStepInfo* row, int index, int currentIndex, bool isLast) {
  InitView();
  if (!row) return;
  row_ = row;
  VYQGoldStepPayService* service = VYQGoldStepPayService::Instance();
  for (size_t k = 0; k < buttons_.size(); ++k) {
    const int tier = int(k);
    buttons_[k].SetData(row->Id(), service->GetStepState(row->Id(), tier), row->GoldOf(tier), tier);
  }
  if (eng::Text* t = level_.get()) t->set_text(std::to_string(row->Level()));
  // With currentIndex 4, rows 0 to 4 get the image ending in 4 and rows from 5 on the one ending
  // in 3.
  if (eng::Image* m = marker_.get())
    UIUtils::ReplaceImageAtlasInModules(m, "GoldStep", currentIndex < index ? "ui_Pass_slider_1_3" : "ui_Pass_slider_1_4", false);
  if (eng::Image* b = bar_.get()) {
    // The bar stands for the way to the next row, so it is full only before the current row: with
    // currentIndex 4, rows 0 to 3 are full and row 4 is empty. The last row has no next one and
    // hides its line.
    b->set_fillAmount(index < currentIndex ? 1.0f : 0.0f);
    if (eng::GameObject* line = gameObject()->Find("Level/Progress")) line->SetActive(!isLast);
  }
  PlaceAmongSiblings(index);
}

void VYQGoldStepPayItem::PlaceAmongSiblings(int index) {
  // Rows draw in index order, so a row's progress line never hides under the row after it.
  eng::Transform* self = transform();
  eng::Transform* parent = self ? self->parent() : nullptr;
  // First placement since the row was enabled, as OnDisable resets lastIndex_ to -1. The scan
  // stops at the first sibling with a higher number: for index 2 among siblings 3, 4 and 5 it
  // stops at once and the row goes to the front.
  if (parent && lastIndex_ == -1) {
    int at = 0;
    const int n = parent->childCount();
    for (int i = 0; i < n; ++i) {
      if (NameNumber(parent->GetChild(i)->gameObject()->name()) > index) break;
      at = i;
    }
    self->SetSiblingIndex(at);
  } else if (parent && index > lastIndex_) {
    self->SetAsLastSibling();
  } else if (parent && index < lastIndex_) {
    self->SetAsFirstSibling();
  }
  lastIndex_ = index;
}

// ---- the form ----

void VYQGoldStepPayForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQGoldStepPayItem>("VYQGoldStepPayItem");
  eng::TypeRegistry::Get().RegisterComponent<VYQGoldStepPayForm>("VYQGoldStepPayForm");
}

void VYQGoldStepPayForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  AddButtonListener("Content/Top/ButtonBack", [this] { Close(true); });
  AddButtonListener("Content/Center/Menu/Box/Item2/VipButton", [this] { OnPassClick(1); });
  AddButtonListener("Content/Center/Menu/Box/Item3/VipButton", [this] { OnPassClick(2); });
  pass1_ = Child<eng::Text>(root, "Content/Center/Menu/Box/Item2/VipButton/Text");
  pass2_ = Child<eng::Text>(root, "Content/Center/Menu/Box/Item3/VipButton/Text");
  list_ = Child<VYQScrollList>(root, "Content/Center/Scroll View");
  content_ = eng::Ref<eng::GameObject>(root->Find("Content/Center/Scroll View/Viewport/Content"));
  gold_ = Child<VYQPropItem>(root, "Content/Top/VYQPropItem");
  if (VYQScrollList* list = list_.get()) {
    // Set before OnOpen gives the list its row count, so the list can already fill cells when it
    // gets one.
    list->onCellForRowAtIndexPath = [this](int index, eng::Transform*, UICell* cell) { FillCell(index, cell); };
    list->onInitVYQScrollList = [this] { RefreshVisible(); };
  }
  if (VYQPropItem* gold = gold_.get()) gold->SetProp(kGold, false);
}

void VYQGoldStepPayForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  VYQNotification::AddNotification(kStepChannel, fw::EventHandler::Of<&VYQGoldStepPayForm::OnEventHandle>(this));
  steps_ = VYQGoldStepPayService::Instance()->Steps();
  if (VYQPropItem* gold = gold_.get()) gold->SetProp(kGold, false);
  if (VYQScrollList* list = list_.get()) list->set_ChildCount(int(steps_.size()));
  RefreshPassButtons();
  // Also updates currentIndex_. Cells filled by the row count above may have used the old value,
  // so RefreshVisible has to come after this.
  jumpIndex_ = GetJumpIndex();
  jumpDelay_ = 0.1f;
  RefreshVisible();
}

void VYQGoldStepPayForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  // Counts down once per opening. With frames of 0.04 s the delay goes 0.1, 0.06, 0.02, -0.02: the
  // third frame jumps, and the negative value then stops later frames here.
  if (jumpDelay_ < 0) return;
  jumpDelay_ -= realElapse;
  if (jumpDelay_ >= 0) return;
  if (VYQScrollList* list = list_.get()) list->JumpToViewItem(jumpIndex_, false);
}

void VYQGoldStepPayForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  VYQNotification::RemoveNotification(kStepChannel, fw::EventHandler::Of<&VYQGoldStepPayForm::OnEventHandle>(this));
  // Cancels a jump still waiting, so a form closed within the delay does not scroll the cleared
  // list.
  jumpDelay_ = -1;
  if (VYQScrollList* list = list_.get()) list->Clear();
  UGuiForm::OnClose(isShutdown, userData);
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}

void VYQGoldStepPayForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  (void)sender;
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // Events of other names on this channel are ignored. Rows and labels are refreshed together
  // because buying a tier changes both.
  if (a && a->Id() == kStepChannel && a->EventType == "RefreshGoldStepItem_") {
    RefreshVisible();
    RefreshPassButtons();
  }
}

void VYQGoldStepPayForm::RefreshVisible() {
  if (VYQScrollList* list = list_.get()) list->RefreshViewItem();
}

void VYQGoldStepPayForm::RefreshPassButtons() {
  VYQGoldStepPayService* service = VYQGoldStepPayService::Instance();
  auto label = [&](int tier, const eng::Ref<eng::Text>& text) {
    eng::Text* t = text.get();
    if (!t) return;
    const auto* pass = VYQLogic::DataTables::Row<VYQLogic::VYQGoldStepPayInfo>(tier);
    // The purchase is tested before the row, so a bought tier shows its label even if its pass row
    // is absent; an unbought tier without a row shows dashes, and OnPassClick ignores it.
    if (service->IsTierBought(tier)) t->set_text(Localized("VIP1017"));
    else t->set_text(pass ? VYQPayService::Instance()->GetPriceTextById(pass->ShopId()) : "---");
  };
  label(1, pass1_);
  label(2, pass2_);
}

void VYQGoldStepPayForm::OnPassClick(int tier) {
  // Without its pass row the tier cannot be sold.
  const auto* pass = VYQLogic::DataTables::Row<VYQLogic::VYQGoldStepPayInfo>(tier);
  if (!pass) return;
  VYQGoldStepPayService::Instance()->BuyTier(pass->ShopId(), tier);
}

int VYQGoldStepPayForm::GetJumpIndex() {
  VYQGoldStepPayService* service = VYQGoldStepPayService::Instance();
  int claimable = -1;
  // Finds the lowest step with a claimable tier; the inner break leaves the tier loop and the
  // claimable < 0 test then ends the outer one.
  for (int i = 0; i < int(steps_.size()) && claimable < 0; ++i)
    for (int tier = 0; tier < 3; ++tier)
      if (service->GetStepState(steps_[size_t(i)]->Id(), tier) == int(GoldStepState::Claimable)) {
        claimable = i;
        break;
      }
  if (!steps_.empty()) {
    const int level = VYQPlayerService::Instance()->GetCurrentLevel();
    // The current row is the last step whose level the player has reached, which relies on steps
    // in rising level order. With levels 5, 10 and 15, level 12 passes the first two and stops at
    // 15, giving index 1; level 15 or more gives index 2.
    if (level < steps_.back()->Level()) {
      for (int i = 0; i < int(steps_.size()); ++i) {
        if (steps_[size_t(i)]->Level() > level) break;
        currentIndex_ = i;
      }
    } else {
      currentIndex_ = int(steps_.size()) - 1;
    }
  }
  return claimable >= 0 ? claimable : currentIndex_;
}

void VYQGoldStepPayForm::FillCell(int index, UICell* cell) {
  auto* item = dynamic_cast<VYQGoldStepPayItem*>(cell);
  // A cell of another type or an index outside the steps is left as it is.
  if (!item || index < 0 || index >= int(steps_.size())) return;
  item->SetData(steps_[size_t(index)], index, currentIndex_, index == int(steps_.size()) - 1);
}
