/*
 * Prepares a UI form's rectangle, canvas and background, then carries it through opening, depth
 * changes, language changes and closing. OnInit takes the authored sorting order that later depth
 * changes build on, and OnOpen resets what the previous use left behind before it joins the UI
 * channel and brings the texts up to date. Close and WaitClose stop the form's routines first and
 * end in the virtual CloseNow, so a derived class picks the closing function without repeating the
 * timing. The click lock uses the same routine mechanism, which is why closing also drops its
 * pending releases. The classes at the end extend these hooks and call the base first.
 */
#include "ui/forms/vyq_ugui_form_base.h"

#include "core/config/vyq_config_component.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/render/material.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "framework/ui/ui_group.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_video_node.h"

VYQUGuiFormBase::VYQUGuiFormBase() = default;
VYQUGuiFormBase::~VYQUGuiFormBase() = default;

// ---- layout ------------------------------------------------------------------------------------

eng::RectTransform* VYQUGuiFormBase::OwnRect() {
  // Objects made with a plain transform get a RectTransform here, so the result is null only when
  // there is no such transform and no game object to add one to.
  auto* rect = dynamic_cast<eng::RectTransform*>(transform());
  if (!rect && gameObject()) rect = gameObject()->AddComponent<eng::RectTransform>();
  return rect;
}

void VYQUGuiFormBase::SetUpLayout(bool lowerFirst, bool notch) {
  eng::GameObject* go = gameObject();
  if (!go) return;
  eng::Canvas* canvas = go->GetOrAddComponent<eng::Canvas>();
  canvas->set_overrideSorting(true);
  m_CachedCanvas = canvas;
  // Read before the framework assigns a depth, this is the authored order that OnDepthChanged adds
  // to the group and place terms.
  m_OriginalDepth = canvas->sortingOrder();
  m_CanvasGroup = go->GetOrAddComponent<eng::CanvasGroup>();
  eng::RectTransform* rect = OwnRect();
  // Full stretch with zero offsets is the starting point of the notch step. Resetting it on each
  // run means a repeated set-up puts the form's top edge at -64 again, not at -128.
  rect->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Must come before the background step below, which reads the device flag and the height that
  // this call sets.
  if (notch) OpeniPhoneX(rect);
  // Both spellings are tried; the flag decides only which one wins when a form has both children.
  eng::GameObject* bg = go->FindChild(lowerFirst ? "bgImage" : "BgImage");
  if (!bg) bg = go->FindChild(lowerFirst ? "BgImage" : "bgImage");
  if (bg)
    if (auto* bgRect = dynamic_cast<eng::RectTransform*>(bg->transform())) SetiPhoneXBg(bgRect);
  go->GetOrAddComponent<eng::GraphicRaycaster>();
}

void VYQUGuiFormBase::InitForm() { SetUpLayout(true, m_IsBangsHeight); }

bool VYQUGuiFormBase::IsPortrait() const {
  auto o = eng::Screen::orientation();
  return o == eng::ScreenOrientation::Portrait || o == eng::ScreenOrientation::PortraitUpsideDown;
}

// Leaves the flag, the height and the rect untouched outside portrait. In portrait, an inset of 50
// units stores 50 and puts the top edge at -50; with no inset but a reported notch the stored
// height stays, so the default gives -64. Without either, the flag turns false and the rect keeps
// its placement.
void VYQUGuiFormBase::OpeniPhoneX(eng::RectTransform* rect) {
  if (!IsPortrait()) return;
  PlatformComponentBase* platform = VYQGameEntryBase::Platform();
  // The phone's own safe area says how far down the form must start; a phone that reports a notch
  // without one gets the fixed inset.
  const float inset = ScreenAdapt::TopInsetUnits(this);
  m_IsIphoneXDevice = inset > 0 || (platform && platform->IsIphoneX());
  if (inset > 0) mBangsHeight = inset;
  if (m_IsIphoneXDevice && rect) rect->set_offsetMax({0, -mBangsHeight});
}

// Undoes the form's inset for one child: with a height of 64, a background whose top offset is 0
// goes to 64 and reaches the parent's old top edge if it is anchored to the form's top. It relies
// on OpeniPhoneX having run, since it tests the flag stored there.
void VYQUGuiFormBase::SetiPhoneXBg(eng::RectTransform* rect) {
  if (!m_IsIphoneXDevice || !rect) return;
  eng::Vector2 o = rect->offsetMax();
  rect->set_offsetMax({o.x, o.y + mBangsHeight});
}

int VYQUGuiFormBase::Depth() const {
  eng::Canvas* c = m_CachedCanvas.get();
  return c ? c->sortingOrder() : 0;
}

// ---- hooks -------------------------------------------------------------------------------------

void VYQUGuiFormBase::OnInit(const fw::UserData& userData) {
  UIFormLogic::OnInit(userData);
  SetUpLayout(false, true);
}

void VYQUGuiFormBase::OnRecycle() {
  UIFormLogic::OnRecycle();
  // A pooled form is hidden until it opens again: its video targets need no device storage
  // (a 1080 x 1620 picture is 6.7 MB of the driver's) until then.
  if (eng::GameObject* go = gameObject()) {
    std::vector<VYQVideoNode*> videos;
    go->GetComponentsInChildren(videos, true);
    for (VYQVideoNode* v : videos) v->LetPictureGo();
  }
}

void VYQUGuiFormBase::OnOpen(const fw::UserData& userData) {
  UIFormLogic::OnOpen(userData);
  // Form instances are reused, so each open clears the traces of the last one: a faded close
  // leaves alpha at 0 and the leave flag set, and a lock may still be on.
  eng::Vector3 p = transform()->localPosition();
  transform()->set_localPosition({p.x, p.y, 0});
  if (m_CanvasGroup) m_CanvasGroup->set_alpha(1);
  m_IsLeave = false;
  m_IsLock = false;
  m_CoolTime = 0.5f;
  Subscribe();
  // A closed form is off the channel and misses "Language" events. This call catches up, and
  // returns at once when the language is the one last applied.
  Localization();
  if (fw::SoundComponent* sound = VYQGameEntryBase::Sound(); sound && PopsUp())
    SoundExtension::PlayUISound(sound, kPopupOpenSound, false, "Sound");
}

// A form with no UI form or no group yet counts as not popping over the screen, so it opens and
// closes without these sounds.
bool VYQUGuiFormBase::PopsUp() const {
  const fw::UIForm* form = uiForm();
  const fw::UIGroup* group = form ? form->uiGroup() : nullptr;
  return group && (group->name() == "Dialog" || group->name() == "Third");
}

void VYQUGuiFormBase::OnClose(bool isShutdown, const fw::UserData& userData) {
  // No sound is played during shutdown.
  if (fw::SoundComponent* sound = VYQGameEntryBase::Sound(); sound && !isShutdown && PopsUp())
    SoundExtension::PlayUISound(sound, kPopupCloseSound, false, "Sound");
  Unsubscribe();
  UIFormLogic::OnClose(isShutdown, userData);
  UIUtils::UnloadDependencyObjFromAsset(this);
}

void VYQUGuiFormBase::OnPause() { UIFormLogic::OnPause(); }
void VYQUGuiFormBase::OnResume() { UIFormLogic::OnResume(); }
void VYQUGuiFormBase::OnCover() { UIFormLogic::OnCover(); }
void VYQUGuiFormBase::OnReveal() { UIFormLogic::OnReveal(); }
void VYQUGuiFormBase::OnRefocus(const fw::UserData& userData) { UIFormLogic::OnRefocus(userData); }
void VYQUGuiFormBase::OnUpdate(float elapse, float realElapse) { UIFormLogic::OnUpdate(elapse, realElapse); }
// Empty hook: a form that must react to rotation overrides it and receives the code from
// OnEventHandle.
void VYQUGuiFormBase::OnOrientationChanged(int /*orientation*/) {}

// Works out one difference from the own canvas and applies it to everything inside, so the
// authored spacing survives. With authored order 5, group depth 2 and place 3 the target is 5 +
// 20000 + 300 = 20305; if the canvas stands at 5, the difference is 20300, and an inner canvas at
// 7 goes to 20307.
void VYQUGuiFormBase::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
  eng::Canvas* own = m_CachedCanvas.get();
  // Taken before the base hook runs, so the difference is measured from the order the form had on
  // entry.
  const int old = own ? own->sortingOrder() : 0;
  UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
  // The factor 10000 has to match the group helper's kDepthFactor. A place of 100 would add 10000
  // and reach the range of the next group.
  const int delta = m_OriginalDepth + uiGroupDepth * 10000 + depthInUIGroup * 100 - old;
  if (delta == 0 || !gameObject()) return;
  std::vector<eng::Canvas*> canvases;
  gameObject()->GetComponentsInChildren(canvases, true);
  for (eng::Canvas* c : canvases) c->set_sortingOrder(c->sortingOrder() + delta);
  std::vector<eng::Renderer*> renderers;
  gameObject()->GetComponentsInChildren(renderers, true);
  for (eng::Renderer* r : renderers) r->sortingOrder += delta;
}

void VYQUGuiFormBase::OnDestroy() {
  // A form destroyed while open must not stay on the bus.
  Unsubscribe();
  UIFormLogic::OnDestroy();
}

// ---- events and texts ----------------------------------------------------------------------------

void VYQUGuiFormBase::Subscribe() {
  // The flag keeps one registration per form even if OnOpen runs twice without a close, so an
  // event is not handled twice.
  if (m_Subscribed) return;
  VYQNotification::AddNotification(kUIChannel, fw::EventHandler::Of<&VYQUGuiFormBase::OnEventHandle>(this));
  m_Subscribed = true;
}

void VYQUGuiFormBase::Unsubscribe() {
  if (!m_Subscribed) return;
  // Cleared before the bus is checked, so the second call that OnDestroy makes after a normal
  // OnClose does nothing.
  m_Subscribed = false;
  if (!VYQGameEntryBase::Event()) return;  // the bus is gone with the framework
  VYQNotification::RemoveNotification(kUIChannel, fw::EventHandler::Of<&VYQUGuiFormBase::OnEventHandle>(this));
}

void VYQUGuiFormBase::OnEventHandle(const void* /*sender*/, const fw::GameEventArgs& e) {
  // Arguments of another type on this channel are ignored.
  const auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  if (!args) return;
  if (args->EventType == "Language") {
    Localization();
  } else if (args->EventType == "Orientation") {
    const int* code = args->UserData.Get<int>();
    // An "Orientation" event that carries no int is passed on as code 0.
    OnOrientationChanged(code ? *code : 0);
  }
}

// The texts are gathered once, at the first language change seen, and the list is reused
// afterwards. A text created later is not in it until ReLocalization adds it. Without a
// localization component the language reads as Unspecified, which equals the initial value, so
// nothing is gathered or set.
void VYQUGuiFormBase::Localization() {
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  const fw::Language current = localization ? localization->language() : fw::Language::Unspecified;
  if (m_Language == current) return;
  m_Language = current;
  if (!isFristLocalization) {
    std::vector<VYQUILocalization*> found;
    if (gameObject()) gameObject()->GetComponentsInChildren(found, true);
    textsLocalization.assign(found.begin(), found.end());
    isFristLocalization = true;
  }
  for (auto& t : textsLocalization)
    if (t) t->SetText();
}

// Does not compare languages, so it also refreshes texts when the language is unchanged. Texts
// found for the first time join the list through the overload below and follow later language
// changes.
void VYQUGuiFormBase::ReLocalization() {
  std::vector<VYQUILocalization*> found;
  if (gameObject()) gameObject()->GetComponentsInChildren(found, true);
  for (VYQUILocalization* t : found) ReLocalization(t);
}

void VYQUGuiFormBase::ReLocalization(VYQUILocalization* text) {
  if (!text) return;
  bool known = false;
  // Searching first keeps a text from being listed twice and set twice on each language change.
  for (auto& t : textsLocalization) known |= t.get() == text;
  if (!known) textsLocalization.emplace_back(text);
  text->SetText();
}

// ---- controls ------------------------------------------------------------------------------------

namespace {

// Returns null for a missing root or path and logs the caller's name with the path, so a renamed
// child shows up in the log.
eng::GameObject* ChildAt(eng::GameObject* root, const std::string& path, const char* what) {
  eng::GameObject* child = root ? root->Find(path) : nullptr;
  if (!child) VYQDebug::Error(std::string(what) + ": no child at '" + path + "' in form '" + (root ? root->name() : "?") + "'");
  return child;
}

}  // namespace

// Null means either that the child is missing, which is logged, or that it has no button and
// isAutoAdd is false, which is not. Each call with a callback adds another listener, so a form
// that registers on every open would collect them across reuses; once per instance is enough.
eng::Button* VYQUGuiFormBase::AddButtonListener(const std::string& path, std::function<void()> callback, bool isAutoAdd) {
  eng::GameObject* child = ChildAt(gameObject(), path, "AddButtonListener");
  if (!child) return nullptr;
  eng::Button* button = child->GetComponent<eng::Button>();
  if (!button && isAutoAdd) {
    button = child->AddComponent<eng::Button>();
    // An added button gets no transition, so it does not change the look of the object it was put
    // on.
    button->set_transition(eng::Selectable::Transition::None);
  }
  if (button && callback) button->onClick.AddListener(std::move(callback));
  return button;
}

// Follows the same lookup and null rules as AddButtonListener; the callback receives the slider's
// value.
eng::Slider* VYQUGuiFormBase::AddSliderListener(const std::string& path, std::function<void(float)> callback,
                                                bool isAutoAdd) {
  eng::GameObject* child = ChildAt(gameObject(), path, "AddSliderListener");
  if (!child) return nullptr;
  eng::Slider* slider = child->GetComponent<eng::Slider>();
  if (!slider && isAutoAdd) slider = child->AddComponent<eng::Slider>();
  if (slider && callback) slider->onValueChanged.AddListener(std::move(callback));
  return slider;
}

// Same rules again, with the toggle's new state passed to the callback.
eng::Toggle* VYQUGuiFormBase::AddToggleListener(const std::string& path, std::function<void(bool)> callback,
                                                bool isAutoAdd) {
  eng::GameObject* child = ChildAt(gameObject(), path, "AddToggleListener");
  if (!child) return nullptr;
  eng::Toggle* toggle = child->GetComponent<eng::Toggle>();
  if (!toggle && isAutoAdd) toggle = child->AddComponent<eng::Toggle>();
  if (toggle && callback) toggle->onValueChanged.AddListener(std::move(callback));
  return toggle;
}

// ---- lock ----------------------------------------------------------------------------------------

eng::Routine VYQUGuiFormBase::LockRelease(float seconds) {
  co_await eng::WaitForSeconds(seconds);
  m_IsLock = false;
}

// Each call starts its own release. Lock(2) followed one second later by Lock(5) is therefore
// freed at second 2 by the first release, not at second 6.
void VYQUGuiFormBase::Lock(float lockTime) {
  m_IsLock = true;
  m_CoolTime = lockTime;
  // Finished releases are dropped here so the list does not grow with every lock.
  std::erase_if(m_LockReleases, [](const eng::RoutineHandle& h) { return !h.IsRunning(); });
  m_LockReleases.push_back(StartCoroutine(LockRelease(m_CoolTime)));
}

void VYQUGuiFormBase::UnlockUI() {
  // The pending releases are stopped too; left running, an old one could end a lock that is set
  // after this call.
  for (const eng::RoutineHandle& h : m_LockReleases) StopCoroutine(h);
  m_LockReleases.clear();
  m_IsLock = false;
}

// ---- closing -------------------------------------------------------------------------------------

void VYQUGuiFormBase::CloseNow() { VYQUIExtensionBase::CloseUIForm(VYQGameEntryBase::UI(), this); }

// The fade takes 0.4 s and the close comes at 1 s, so the form stays open but invisible in
// between. Calling it again stops the running fade and wait and starts both anew.
void VYQUGuiFormBase::Close(bool ignoreFade) {
  m_IsLeave = true;
  // Has to precede the two StartCoroutine calls, or it would stop them as well. It also ends
  // pending lock releases, so a lock held now stays on until UnlockUI or the next OnOpen.
  StopAllCoroutines();
  m_LockReleases.clear();
  if (ignoreFade) {
    CloseNow();
    return;
  }
  StartCoroutine(UIExtension::FadeToAlpha(m_CanvasGroup.get(), 0, 0.4f));
  StartCoroutine(CloseWait(1.0f, nullptr));
}

void VYQUGuiFormBase::WaitClose(float waitTime, std::function<void()> action) {
  StopAllCoroutines();
  m_LockReleases.clear();
  // The action is dropped on this path; a caller that needs it must pass a positive time.
  if (waitTime <= 0) {
    CloseNow();
    return;
  }
  StartCoroutine(CloseWait(waitTime, std::move(action)));
}

// The action is taken by value, so the coroutine owns it through the wait. It runs while the form
// is still open, and CloseNow follows.
eng::Routine VYQUGuiFormBase::CloseWait(float waitTime, std::function<void()> action) {
  co_await eng::WaitForSeconds(waitTime);
  if (action) action();
  CloseNow();
}

// ---- UGuiForm ------------------------------------------------------------------------------------

void UGuiForm::OnInit(const fw::UserData& userData) {
  VYQUGuiFormBase::OnInit(userData);
  // Runs the set-up a second time with the lower-case name first; the canvas and its group are
  // found rather than added again.
  SetUpLayout(true, true);
}
void UGuiForm::OnRecycle() { VYQUGuiFormBase::OnRecycle(); }
void UGuiForm::OnOpen(const fw::UserData& userData) {
  VYQUGuiFormBase::OnOpen(userData);
  eng::Vector3 p = transform()->localPosition();
  transform()->set_localPosition({p.x, p.y, 0});
  if (m_CanvasGroup) m_CanvasGroup->set_alpha(1);
  m_IsLeave = false;
}
void UGuiForm::OnClose(bool isShutdown, const fw::UserData& userData) { VYQUGuiFormBase::OnClose(isShutdown, userData); }
void UGuiForm::OnPause() { VYQUGuiFormBase::OnPause(); }
void UGuiForm::OnResume() { VYQUGuiFormBase::OnResume(); }
void UGuiForm::OnCover() { VYQUGuiFormBase::OnCover(); }
void UGuiForm::OnReveal() { VYQUGuiFormBase::OnReveal(); }
void UGuiForm::OnRefocus(const fw::UserData& userData) { VYQUGuiFormBase::OnRefocus(userData); }
void UGuiForm::OnUpdate(float elapse, float realElapse) { VYQUGuiFormBase::OnUpdate(elapse, realElapse); }
void UGuiForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
  VYQUGuiFormBase::OnDepthChanged(uiGroupDepth, depthInUIGroup);
}

// Reached from the base's Close, WaitClose and CloseWait through the virtual call, so forms
// derived from this class close through UIExtension.
void UGuiForm::CloseNow() { UIExtension::CloseForm(VYQGameEntryBase::UI(), this); }

// Does not close anything. If the form itself started it, a Close or WaitClose during the wait
// stops it and the action never runs.
eng::Routine UGuiForm::OpenWait(float waitTime, std::function<void()> action) {
  co_await eng::WaitForSeconds(waitTime);
  if (action) action();
}

// ---- script-module base ----------------------------------------------------------------------------

void VYQUGuiFormHBase::OnHotfixInit(const std::string& hotfixUGuiFormName, const fw::UserData& userData) {
  if (!m_HotfixUGuiFormName.empty()) return;
  // Stored before OnInit, which builds the class name from it.
  m_HotfixUGuiFormName = hotfixUGuiFormName;
  OnInit(userData);
  OnOpen(userData);
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  // Refocuses only a form that the UI component still regards as valid.
  if (ui && uiForm() && ui->IsValidUIForm(uiForm())) ui->RefocusUIForm(uiForm());
}

void VYQUGuiFormHBase::OnInit(const fw::UserData& userData) {
  VYQUGuiFormBase::OnInit(userData);
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  std::string ns = config ? config->CustomStr("CustomHNameSpace") : std::string();
  // A namespace "Game" and the name "Shop" give "Game.Shop"; without a config component the result
  // is ".Shop". If OnInit runs before a name is stored, the part after the dot is empty until
  // OnHotfixInit runs it again.
  m_HotfixClassName = ns + "." + m_HotfixUGuiFormName;
}

// ---- entity-hosting form -----------------------------------------------------------------------------

void AttachEntityUI::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  // Read after the base set-up, which may have added the RectTransform this cast looks for.
  m_RectTransform = dynamic_cast<eng::RectTransform*>(transform());
  // The list holds plain pointers; clearing it forgets the entities without destroying them.
  m_EntityList.clear();
}

eng::RectTransform* AttachEntityUI::GetRectTransform() const { return m_RectTransform.get(); }
void AttachEntityUI::SetRectTransform(eng::RectTransform* rect) { m_RectTransform = rect; }
