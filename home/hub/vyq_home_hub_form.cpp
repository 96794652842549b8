/*
 * Runs the tab bar: a tap, a kSelectHubTag event and the opening target all end in SelectTab,
 * which closes the form of the tab being left, opens that of the new one and records it in
 * mCurTab. RefreshTabs then moves the highlight and switches the selected marks from mCurTab. Home
 * has no form of its own, so choosing it pushes kRefreshSuggest instead. While another tab is
 * current, the per-frame update lifts the bar back over that tab's form.
 */
#include "home/hub/vyq_home_hub_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include <algorithm>

#include "engine/runtime/screen.h"
#include "engine/scene/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "framework/ui/ui_group.h"
#include "home/career/vyq_level_career_form.h"
#include "home/photo/vyq_photo_form.h"
#include "home/vyq_home_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/vip/vyq_vip_form.h"
#include "ui/forms/ui_extension.h"

namespace {
constexpr int kShopFormId = 11005;

// Slot in mTabs: Store (2) sits in slot 1. None would give -1, so a tab of unknown origin has to
// pass IsTab first.
int Index(VYQHomeEnum tab) { return int(tab) - 1; }
bool IsTab(VYQHomeEnum tab) { return int(tab) >= 1 && int(tab) <= 5; }
}  // namespace

void VYQHomeHubForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  VYQLevelCareerForm::RegisterTypes();
  VYQVipForm::RegisterTypes();
  VYQPhotoForm::RegisterTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQHomeHubForm>("VYQHomeHubForm");
}

VYQHomeHubForm* VYQHomeHubForm::Current() { return s_current.get(); }

// 0 stands for "no form to open or close", the answer for Home and None; callers test for it
// before using the id.
int VYQHomeHubForm::FormOf(VYQHomeEnum tab) {
  switch (tab) {
    case VYQHomeEnum::Career: return VYQLevelCareerForm::FormId;
    case VYQHomeEnum::Store: return kShopFormId;
    case VYQHomeEnum::Vip: return VYQVipForm::FormId;
    case VYQHomeEnum::Photo: return VYQPhotoForm::FormId;
    default: return 0;
  }
}

// Tabs without an event give an empty string, never null, so OnTabClick can look at the first
// character directly.
const char* VYQHomeHubForm::EventOf(VYQHomeEnum tab) {
  switch (tab) {
    case VYQHomeEnum::Career: return "main_career_click";
    case VYQHomeEnum::Store: return "main_store_click";
    case VYQHomeEnum::Vip: return "main_vip_click";
    case VYQHomeEnum::Photo: return "main_photo_click";
    default: return "";
  }
}

void VYQHomeHubForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  for (int i = 1; i <= 5; ++i) {
    const auto tab = VYQHomeEnum(i);
    const std::string button = "Content/Bottom/NodeTags/ButtonTag" + std::to_string(i);
    const std::string mark = "Content/Bottom/NodeTagsSelect/SelectTag" + std::to_string(i);
    mTabs[Index(tab)].button = gameObject()->Find(button);
    mTabs[Index(tab)].mark = gameObject()->Find(mark);
    // A missing mark is only logged: RefreshTabs checks each mark and button for null before using
    // it.
    if (!mTabs[Index(tab)].mark) VYQDebug::LogWarning0("VYQHomeHubForm: no selected mark at " + mark);
    AddButtonListener(button, [this, tab] { OnTabClick(tab); });
  }
  LiftOverBottomInset();
  if (eng::GameObject* go = gameObject()->Find("Content/Bottom/ImageSelect"))
    mHighlight = go->GetComponent<eng::RectTransform>();
  else
    VYQDebug::LogWarning0("VYQHomeHubForm: no highlight at Content/Bottom/ImageSelect");
}

// Must run once per instance: the bar's position is set outright, but the sheet's height and
// offset are changed relative to their current values, so a second run would stretch the sheet
// again.
void VYQHomeHubForm::LiftOverBottomInset() {
  // A phone with a home-indicator strip: the tabs sit above it, the sheet still reaches the edge.
  const float pixels = std::max(eng::Screen::safeArea().y, 0.0f);
  eng::GameObject* bottom = gameObject()->Find("Content/Bottom");
  if (pixels <= 0 || !bottom) return;
  eng::Canvas* canvas = GetComponentInParent<eng::Canvas>(true);
  eng::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  auto* scaler = root ? root->GetComponent<eng::CanvasScaler>() : nullptr;
  const float scale = scaler ? scaler->ComputeScaleFactor() : 1.0f;
  // The safe area is in screen pixels, anchored positions are in canvas units. An inset of 102
  // pixels at a scale of 1.5 lifts the bar by 68 units.
  const float units = scale > 0 ? pixels / scale : pixels;
  if (auto* rect = bottom->GetComponent<eng::RectTransform>()) rect->set_anchoredPosition({0, units});
  eng::GameObject* sheet = bottom->Find("Bg");
  if (auto* rect = sheet ? sheet->GetComponent<eng::RectTransform>() : nullptr) {
    rect->set_sizeDelta({rect->sizeDelta().x, rect->sizeDelta().y + units});
    // With a centred pivot the added height grows half up and half down. Moving down by the other
    // half (34 of 68 units) keeps the sheet's top edge in place and cancels the bar's lift at the
    // bottom.
    rect->set_anchoredPosition({rect->anchoredPosition().x, rect->anchoredPosition().y - units / 2});
  }
}

void VYQHomeHubForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  s_current = this;
  if (!mSubscribed) {
    VYQNotification::AddNotification(kHomeChannel, fw::EventHandler::Of<&VYQHomeHubForm::OnEventHandle>(this));
    mSubscribed = true;
  }
  const VYQOpenFormEnum target = VYQHomeService::Instance()->OpenForm;
  SelectTab(target == VYQOpenFormEnum::Career  ? VYQHomeEnum::Career
            : target == VYQOpenFormEnum::Photo ? VYQHomeEnum::Photo
                                               : VYQHomeEnum::Home);
  RefreshTabs();  // the same tab as last time: the highlight still goes under it
  // These three targets have no tab, so Home was selected above and their form opens in addition
  // to it.
  int followUp = 0;
  if (target == VYQOpenFormEnum::LevelStep) followUp = kLevelStepFormId;
  if (target == VYQOpenFormEnum::Video) followUp = kVideoFormId;
  if (target == VYQOpenFormEnum::LevelStepVideo) followUp = kLevelStepVideoFormId;
  if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && followUp) UIExtension::OpenUIForm(ui, followUp);
}

void VYQHomeHubForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (mSubscribed) {
    VYQNotification::RemoveNotification(kHomeChannel, fw::EventHandler::Of<&VYQHomeHubForm::OnEventHandle>(this));
    mSubscribed = false;
  }
  // Closes the form of the current tab along with the bar and leaves Home as the starting point
  // for the next open. Skipped on shutdown, so no form is touched and no event pushed then.
  if (!isShutdown) SelectTab(VYQHomeEnum::Home);
  // Another instance may have opened meanwhile and taken the pointer; that one must stay.
  if (s_current.get() == this) s_current = nullptr;
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQHomeHubForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  KeepOnTop();
}

void VYQHomeHubForm::KeepOnTop() {
  // The tab form opens a frame after the tap, above the bar in the same group: lift the bar again.
  const int formId = FormOf(mCurTab);
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  fw::UIForm* self = uiForm();
  if (!formId || !ui || !self || !self->uiGroup()) return;
  fw::UIForm* top = self->uiGroup()->currentUIForm();
  if (!top || top == self) return;
  UGuiForm* tabForm = UIExtension::GetUIForm(ui, formId);
  // Refocuses only when the form on top is the current tab's own. Any other form above the bar,
  // such as a popup, stays there.
  if (tabForm && top->logic() == tabForm) ui->RefocusUIForm(self);
}

void VYQHomeHubForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (!a || a->Id() != kHomeChannel) return;
  if (a->EventType == kSelectHubTag) {
    VYQHomeEnum tab = VYQHomeEnum::None;
    // Senders may box the enum or a plain int: an int 2 becomes Store. An int can hold any number,
    // hence the range check below.
    if (const auto* boxed = a->UserData.Get<VYQHomeEnum>())
      tab = *boxed;
    else if (const int* number = a->UserData.Get<int>())
      tab = VYQHomeEnum(*number);
    if (!IsTab(tab)) {
      VYQDebug::LogWarning0("VYQHomeHubForm: SelectHubTag_ without a tab; ignored");
      return;
    }
    SelectTab(tab);
  } else if (a->EventType == kRefreshUI) {
    RefreshTabs();
  }
}

// Only taps are tracked; a tab chosen by event or on opening goes straight to SelectTab.
void VYQHomeHubForm::OnTabClick(VYQHomeEnum tab) {
  if (const char* event = EventOf(tab); *event) VYQAnalysService::Instance()->TrackEvent(event);
  SelectTab(tab);
}

void VYQHomeHubForm::SelectTab(VYQHomeEnum tab) {
  // Choosing the current tab again neither reopens its form nor pushes kRefreshSuggest.
  if (tab == mCurTab) return;
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (const int old = FormOf(mCurTab); old && ui && UIExtension::HasUIForm(ui, old)) UIExtension::CloseUIForm(ui, old);
  if (const int next = FormOf(tab)) {
    if (ui) UIExtension::OpenUIForm(ui, next);
  } else if (tab == VYQHomeEnum::Home) {
    VYQNotification::Push(this, kHomeChannel, kRefreshSuggest);
  }
  // Must come after the old tab's form has been looked up and before RefreshTabs, which reads the
  // new value.
  mCurTab = tab;
  RefreshTabs();
}

void VYQHomeHubForm::RefreshTabs() {
  // Numbers each refresh so that delayed callbacks of earlier ones can tell they are outdated. If
  // Store is chosen in refresh 7 and Vip in refresh 8 before the delay ends, the callback holding
  // 7 finds 8 and leaves the Store mark hidden.
  const int serial = ++mRefreshSerial;
  for (int i = 0; i < 5; ++i) {
    const bool selected = IsTab(mCurTab) && i == Index(mCurTab);
    eng::GameObject* mark = mTabs[i].mark.get();
    if (!selected) {
      if (mark) mark->SetActive(false);
      continue;
    }
    eng::RectTransform* highlight = mHighlight.get();
    eng::GameObject* button = mTabs[i].button.get();
    if (highlight && button) {
      // Stops a move still under way, which would otherwise keep pulling the highlight towards the
      // previous tab.
      eng::Tweens::Kill(static_cast<eng::Transform*>(highlight));
      eng::DoMoveX(highlight, button->transform()->position().x, kMoveSeconds).SetUpdate(true);
    }
    if (!mark) continue;
    eng::Ref<VYQHomeHubForm> self(this);
    eng::Ref<eng::GameObject> markRef(mark);
    eng::Tweens::DelayedCall(kMarkDelay, [self, markRef, serial] {
      // A later refresh owns the marks now.
      if (self && markRef && self->mRefreshSerial == serial) markRef->SetActive(true);
    });
  }
}
