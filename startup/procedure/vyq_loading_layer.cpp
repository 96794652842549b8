/*
 * Runs the loading screen shown during start-up: update events choose its text, and LateUpdate
 * moves the bar and fades the layer out. The bar is driven by time, not by measured progress; it
 * creeps towards 0.9 and fills up only when an end is announced. The progress text is the source
 * of the wording, and SyncStatus copies it to the splash's status line while the bar is hidden. An
 * error stops the bar and blocks later step texts. VYQLoadWaitForm is a separate form that closes
 * itself after a timeout.
 */
#include "startup/procedure/vyq_loading_layer.h"

#include <utility>

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/event/event_component.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/setting_component.h"

// When set, this replaces both the scaled and the unscaled frame time in LateUpdate, so a caller
// can step the bar and the fade by chosen amounts.
std::function<float()> VYQLoadingLayer::FrameDelta;
std::function<void()> VYQLoadingLayer::RequestProperties;

void VYQLoadingLayer::Subscribe(bool on) {
  const auto handler = fw::EventHandler::Of<&VYQLoadingLayer::OnUpdateResourceEvent>(this);
  if (on)
    VYQNotification::AddNotification(UpdateResourceEventArgs::EventId, handler);
  else if (VYQGameEntryBase::Event())
    VYQNotification::RemoveNotification(UpdateResourceEventArgs::EventId, handler);
}

void VYQLoadingLayer::Start() {
  if (auto* canvas = GetComponent<eng::Canvas>()) {
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(kSortingOrder);
  }
  Subscribe(true);
  m_LoadSlider = gameObject()->Find("LoadSlider");
  if (eng::GameObject* bar = m_LoadSlider.get()) {
    if (eng::GameObject* image = bar->Find("Slider")) m_SliderImage = image->GetComponent<eng::Image>();
    if (eng::GameObject* text = bar->Find("ProgressTxt")) m_ProgressText = text->GetComponent<eng::Text>();
  }
  m_Splash = gameObject()->Find("Splash");
  if (eng::GameObject* status = gameObject()->Find("Splash/StatusTxt")) m_StatusText = status->GetComponent<eng::Text>();
  m_Group = GetComponent<eng::CanvasGroup>();
  m_Card = gameObject()->Find("Splash/Card");
  m_CardShadow = gameObject()->Find("Splash/CardShadow");
  // Text and bar start hidden; the first step shows the text, and the load step brings the bar.
  // SyncStatus below reads these active flags, so it has to come after them.
  if (eng::Text* text = m_ProgressText.get()) text->gameObject()->SetActive(false);
  SetFill(0);
  if (eng::GameObject* bar = m_LoadSlider.get()) bar->SetActive(false);
  if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig())
    if (fw::SettingComponent* settings = VYQGameEntryBase::Setting())
      settings->SetInt("CodeVersion", config->CodeVersion);
  SyncStatus();
  // An error reported before Start found no text object and was only stored. It is taken out of
  // error_ before the replay, because SetProgressText refuses to write while error_ is set.
  if (!error_.empty()) ShowError(std::exchange(error_, std::string()));  // shown before the layer started
}

void VYQLoadingLayer::OnDisable() { Subscribe(false); }

float VYQLoadingLayer::fill() const { return fill_; }

// The value is kept apart from the image, so the timing in LateUpdate goes on and the finish
// callback is reached even when the slider image is missing.
void VYQLoadingLayer::SetFill(float v) {
  fill_ = v;
  if (eng::Image* image = m_SliderImage.get()) image->set_fillAmount(v);
}

void VYQLoadingLayer::OnUpdateResourceEvent(const void*, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const UpdateResourceEventArgs&>(e);
  switch (int(args.Type)) {
    case 0:
      SetProgressText(StepText("LoadingConfig"));
      break;
    case 1:
      SetProgressText(StepText("LoadingAssetsList"));
      break;
    case 2:
      SetProgressText(StepText("LoadingCheckAssets"));
      break;
    case 3:
      SetProgressText(StepText("LoadingWait"));
      break;
    case 4:
      SetProgressText(StepText("LoadingResource"));
      if (eng::GameObject* bar = m_LoadSlider.get()) bar->SetActive(true);
      StartLoad();
      break;
    case 8: {
      loading_ = false;
      // The callback is copied out of the event arguments, because it runs in a later LateUpdate,
      // after the event has been handled. Without one the bar still fills and the splash closes.
      const auto* action = args.UserData.Get<std::function<void()>>();
      EndLoad(action ? *action : nullptr);
      break;
    }
    case 9:
      // The first screen is up and shows its own progress (the level load form has a bar): one
      // progress display at a time, so the bar and its text go now, the layer a moment later.
      if (eng::GameObject* bar = m_LoadSlider.get()) bar->SetActive(false);
      loading_ = false;
      done_ = true;
      SyncStatus();
      eng::Tweens::DelayedCall(
          0.5f,
          [life = eng::Ref<VYQLoadingLayer>(this)] {
            if (VYQLoadingLayer* layer = life.get()) layer->HideLayer();
          },
          true);
      break;
    default:
      break;
  }
}

std::string VYQLoadingLayer::StepText(const std::string& key) {
  // The built-in dictionary is parsed at launch, so the keys are there from the first step.
  const fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  const std::string* text = localization ? localization->GetRawString(key) : nullptr;
  return text ? *text : key;
}

// Switching the text on sets only its own flag; under a hidden bar it stays invisible, and
// SyncStatus shows its words on the splash instead.
void VYQLoadingLayer::SetProgressText(const std::string& text) {
  eng::Text* t = m_ProgressText.get();
  if (!t || !error_.empty()) return;
  if (!t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
  t->set_text(text);
  SyncStatus();
}

void VYQLoadingLayer::StartLoad() {
  loading_ = true;
  ending_ = false;
}

// Only arms the end: LateUpdate fills the bar and then runs the callback. It tests loading_ first,
// so the caller has to clear that flag for the end to begin.
void VYQLoadingLayer::EndLoad(std::function<void()> finish) {
  ending_ = true;
  finish_ = std::move(finish);
}

void VYQLoadingLayer::LateUpdate() {
  const float t = FrameDelta ? FrameDelta() : eng::Time::deltaTime();
  if (done_) {
    // The first screen is up under the layer: it shows through as the splash fades (real time).
    const float real = FrameDelta ? FrameDelta() : eng::Time::unscaledDeltaTime();
    // Each frame takes off its share of kFadeSeconds, so a fade from 1 to 0 lasts that long unless
    // HideLayer switches the layer off earlier.
    if (eng::CanvasGroup* group = m_Group.get()) group->set_alpha(group->alpha() - real / kFadeSeconds);
  }
  SyncStatus();
  if (loading_) {
    // The steps get slower: 0 to 0.5 takes 1 s, to 0.8 another 2.1 s, to 0.9 another 2 s. After
    // about 5 s the bar rests near 0.9 until the end is announced.
    if (fill_ < 0.5f)
      SetFill(fill_ + t * 0.5f);
    else if (fill_ < 0.8f)
      SetFill(fill_ + t / 7);
    else if (fill_ < 0.9f)
      SetFill(fill_ + t / 20);
    else
      loading_ = false;
  } else if (ending_) {
    // Fills the rest at 1 per second, so from 0.7 it takes 0.3 s. The return leaves the full bar
    // up for a frame before it is hidden.
    if (fill_ < 1) {
      SetFill(fill_ + t);
      return;
    }
    // Cleared before the callback runs, and the callback is moved out of its member, so a callback
    // that starts or ends another load does not have its new state overwritten.
    ending_ = false;
    if (eng::GameObject* bar = m_LoadSlider.get()) bar->SetActive(false);
    if (eng::Text* text = m_ProgressText.get()) text->gameObject()->SetActive(false);
    // Loading is over and no first screen will say so (the map editor): the splash goes too.
    if (eng::GameObject* splash = m_Splash.get()) splash->SetActive(false);
    if (auto finish = std::move(finish_)) finish();
  }
}

// The status line stands in for the bar's text, so only one of the two shows at a time. This runs
// every frame; texts and active flags are written only when they differ.
void VYQLoadingLayer::SyncStatus() {
  const eng::Text* text = m_ProgressText.get();
  const eng::GameObject* bar = m_LoadSlider.get();
  const bool barShown = bar && bar->activeSelf();
  const bool show = !done_ && text && text->gameObject()->activeSelf() && !barShown;
  if (eng::Text* status = m_StatusText.get()) {
    if (show && status->text() != text->text()) status->set_text(text->text());
    if (status->gameObject()->activeSelf() != show) status->gameObject()->SetActive(show);
  }
  // An empty card says nothing: it comes with the first line and goes with the last.
  const bool card = show || (barShown && !done_);
  for (eng::GameObject* go : {m_CardShadow.get(), m_Card.get()})
    if (go && go->activeSelf() != card) go->SetActive(card);
}

// Tests the whole hierarchy for the bar and the status line, so a hidden layer or splash gives an
// empty string although the texts keep their words.
std::string VYQLoadingLayer::shownText() const {
  const eng::GameObject* bar = m_LoadSlider.get();
  const eng::Text* text = m_ProgressText.get();
  if (bar && bar->activeInHierarchy() && text && text->gameObject()->activeSelf()) return text->text();
  const eng::Text* status = m_StatusText.get();
  return status && status->gameObject()->activeInHierarchy() ? status->text() : std::string();
}

bool VYQLoadingLayer::splashShown() const {
  const eng::GameObject* splash = m_Splash.get();
  return splash && splash->activeInHierarchy();
}

float VYQLoadingLayer::alpha() const {
  const eng::CanvasGroup* group = m_Group.get();
  return group ? group->alpha() : 1.0f;
}

void VYQLoadingLayer::ShowError(const std::string& text) {
  VYQDebug::Error("Loading stopped: " + text);
  // The text sits on the bar's object.
  if (eng::GameObject* bar = m_LoadSlider.get()) bar->SetActive(true);
  // The order matters: SetProgressText returns early once error_ is set, so the text has to be
  // written first. Clearing both flags then freezes the bar and keeps a pending finish callback
  // from running.
  SetProgressText(text);
  error_ = text;
  loading_ = false;
  ending_ = false;
}

void VYQLoadingLayer::HideLayer() {
  gameObject()->SetActive(false);
  if (RequestProperties)
    RequestProperties();
  else
    VYQDebug::Log("The command \"properties\" has no handler yet");
}

void VYQLoadWaitForm::Awake() {
  if (eng::GameObject* title = gameObject()->Find("Main/Title"))
    m_TitleText = title->GetComponent<eng::Text>();
}

// Starts the countdown in real seconds. A negative timeout leaves it off, while 0 ends it at the
// next Update.
void VYQLoadWaitForm::Wait(float timeout, std::function<void()> onTimeout) {
  m_OnTimeout = std::move(onTimeout);
  remaining_ = timeout;
}

void VYQLoadWaitForm::Update() {
  if (remaining_ < 0) return;
  remaining_ -= eng::Time::unscaledDeltaTime();
  if (remaining_ > 0) return;
  // Switched off before the callback, so the timeout fires once. The form is destroyed afterwards,
  // with or without a callback.
  remaining_ = -1;
  if (auto timeout = std::move(m_OnTimeout)) timeout();
  eng::Destroy(gameObject());
}
