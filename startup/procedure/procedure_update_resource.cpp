/*
 * Asks which resources need fetching, fetches the group in rounds while a form shows the bytes,
 * and then changes to the preload. OnEnter clears the state, subscribes and asks for the check,
 * whose report either completes the procedure or starts a round. During a round the file events
 * keep a list of bytes per file, which RefreshProgress sums for the bar and the text. A round ends
 * in Complete, in a timed restart that OnUpdate fires, or in the confirm dialog. m_Entry and
 * m_Active tie the late answers to the current stay, and OnLeave ends that stay.
 */
#include "startup/procedure/procedure_update_resource.h"

#include <algorithm>
#include <cmath>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/base/framework_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "framework/resource/resource_component.h"
#include "framework/ui/ui_component.h"
#include "framework/webrequest/wall_clock.h"
#include "startup/entry/game_entry.h"
#include "startup/procedure/procedure_change.h"

namespace {
// Gives null for a null root, a path that is not found or an object without the component, so
// callers test one result instead of three.
template <class T>
T* ComponentAt(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  return go ? go->GetComponent<T>() : nullptr;
}

eng::GameObject* FormRoot() {
  eng::CanvasScaler* scaler = VYQGameEntryBase::CanvasScaler();
  return scaler ? scaler->gameObject() : nullptr;
}

// The cast is unchecked: it suits the four file event handlers below, whose events are read as
// this one type. A handler for an event of another type must not use it.
const fw::ResourceUpdateEventArgs& Args(const fw::GameEventArgs& e) {
  return static_cast<const fw::ResourceUpdateEventArgs&>(e);
}

/// The current dictionary's text of `key` formatted with `args`, or `fallback` without the key
/// (the start-up texts come from the built-in dictionary, which a broken install may lack).
template <class... A>
std::string Localized(const std::string& key, const std::string& fallback, const A&... args) {
  // The key is looked up before formatting, and `args` go only into the dictionary's text. The
  // fallback is returned as it stands, so a caller has to pass it already filled in, as
  // DownloadText does with "done / all".
  const fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  if (!localization || !localization->GetRawString(key)) return fallback;
  return localization->GetString(key, args...);
}
}  // namespace

// ---- the progress form ------------------------------------------------------------------------------

void VYQUpdateResourceForm::Awake() {
  m_DescriptionText = ComponentAt<eng::Text>(gameObject(), "Description");
  m_ProgressSlider = ComponentAt<eng::Image>(gameObject(), "Bar/Progress");
  m_Card = gameObject()->Find("Card");
  m_CardShadow = gameObject()->Find("CardShadow");
}

// The text object's own active flag tells the first call from later ones: while it is off, the
// text, the bar, the bar's parent and the card are switched on together. A missing child is
// skipped.
void VYQUpdateResourceForm::SetProgress(float progress, const std::string& description) {
  eng::Text* text = m_DescriptionText.get();
  eng::Image* bar = m_ProgressSlider.get();
  if (text && !text->gameObject()->activeSelf()) {
    text->gameObject()->SetActive(true);
    if (bar) bar->gameObject()->SetActive(true);
    // The fill image sits under "Bar", and an active child of an inactive parent is not shown, so
    // the parent is switched on too.
    if (bar && bar->transform()->parent()) bar->transform()->parent()->gameObject()->SetActive(true);
    for (eng::GameObject* card : {m_CardShadow.get(), m_Card.get()})
      if (card) card->SetActive(true);
  }
  // ProgressOf does not limit its result, so the range is enforced here, where the value reaches
  // the image.
  if (bar) bar->set_fillAmount(std::clamp(progress, 0.0f, 1.0f));
  if (text) text->set_text(description);
}

// ---- the confirm dialog -----------------------------------------------------------------------------

void VYQPConfirmForm::Awake() {
  m_MessageText = ComponentAt<eng::Text>(gameObject(), "Main/Message");
  m_ConfirmText = ComponentAt<eng::Text>(gameObject(), "Main/ConfirmBtn/Text");
  m_CancelText = ComponentAt<eng::Text>(gameObject(), "Main/CancelBtn/Text");
  // The click listeners hold a Ref and test it before the call, where a bare `this` could outlive
  // the form.
  eng::Ref<VYQPConfirmForm> self(this);
  if (auto* confirm = ComponentAt<eng::Button>(gameObject(), "Main/ConfirmBtn"))
    confirm->onClick.AddListener([self] {
      if (self) self->OnAnswer(true);
    });
  if (auto* cancel = ComponentAt<eng::Button>(gameObject(), "Main/CancelBtn"))
    cancel->onClick.AddListener([self] {
      if (self) self->OnAnswer(false);
    });
}

void VYQPConfirmForm::SetTexts(const std::string& message, const std::string& confirm,
                               const std::string& cancel) {
  if (m_MessageText) m_MessageText->set_text(message);
  if (m_ConfirmText) m_ConfirmText->set_text(confirm);
  if (m_CancelText) m_CancelText->set_text(cancel);
}

void VYQPConfirmForm::Show(bool showCancel, std::function<void(bool)> onAnswer) {
  eng::GameObject* parent = nullptr;
  if (fw::UIComponent* ui = VYQGameEntryBase::UI())
    if (eng::GameObject* forms = ui->gameObject()->Find("UI Form Instances");
        forms && forms->GetComponent<eng::Canvas>())
      parent = forms;
  if (!parent) parent = FormRoot();  // the start scene's form root, where the UI module has no canvas yet
  if (parent) transform()->SetParent(parent->transform(), false);
  transform()->set_localPosition({0, 0, 0});
  // The text was found at "Main/CancelBtn/Text", so its parent is the button itself; switching the
  // parent hides the label and the click area together.
  if (m_CancelText && m_CancelText->transform()->parent())
    m_CancelText->transform()->parent()->gameObject()->SetActive(showCancel);
  // Storing the callback and clearing the flag arm the form for one answer. Until Show has run
  // there is no callback, and a click would only destroy the form.
  m_OnAnswer = std::move(onAnswer);
  answered_ = false;
}

void VYQPConfirmForm::OnAnswer(bool answer) {
  if (answered_) return;  // one answer per showing
  answered_ = true;
  // The callback is moved out of the member before it runs, so the form no longer holds it while
  // the callback changes the procedure's state. The form is destroyed last, also when no callback
  // was given.
  auto onAnswer = std::move(m_OnAnswer);
  m_OnAnswer = nullptr;
  if (onAnswer) onAnswer(answer);
  eng::Destroy(gameObject());
}

// ---- the procedure ----------------------------------------------------------------------------------

float ProcedureUpdateResource::roundWait() const {
  // Negative means that no restart waits. A restart that is due but not yet picked up by OnUpdate
  // reads as 0, so the two cases stay apart: due at 100.5 and read at 100 gives 0.5, read at 101
  // gives 0.
  return m_RoundAt < 0 ? -1.0f : std::max(0.0f, float(m_RoundAt - fw::net::WallSeconds()));
}

float ProcedureUpdateResource::ProgressOf(int64_t sum, int64_t total) {
  // The check comes first because the total is 0 until the report has arrived, and it is the
  // divisor.
  if (total <= 0) return 0.0f;
  return float(double(sum) / double(total));
}

namespace {
constexpr int64_t kKB = 1024, kMB = 1024 * 1024;

// Below a megabyte (less the kilobyte that would round up to it) sizes read in kilobytes.
bool InKilobytes(int64_t bytes) { return bytes <= kMB - kKB; }

// Takes whole kilobytes, not bytes: the callers have already rounded, up for a total and down for
// a part done.
std::string Kilobytes(int64_t kb) { return std::to_string(kb) + " KB"; }

std::string TenthsOfMegabytes(int64_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}
}  // namespace

// Kilobytes round up and megabytes round to the nearest tenth. 1025 bytes read "2 KB"; 1047552
// bytes are the last to read in kilobytes, "1023 KB", and one byte more gives 9.99 tenths, rounded
// to "1.0 MB". A negative count reads "0 KB".
std::string ProcedureUpdateResource::SizeText(int64_t bytes) {
  bytes = std::max<int64_t>(bytes, 0);
  if (InKilobytes(bytes)) return Kilobytes((bytes + kKB - 1) / kKB);  // a started kilobyte counts
  return TenthsOfMegabytes(std::llround(double(bytes) * 10 / double(kMB)));
}

std::pair<std::string, std::string> ProcedureUpdateResource::SizeTexts(int64_t done, int64_t total) {
  total = std::max<int64_t>(total, 0);
  // The total is made non-negative first, because std::clamp needs its lower bound not to exceed
  // the upper one. A total of 0 then leaves through the equality below as "0 KB" twice.
  done = std::clamp<int64_t>(done, 0, total);
  const std::string all = SizeText(total);
  if (done >= total) return {all, all};
  // The part done counts down to the total's unit and stays a step short of it while bytes are
  // missing, so "1.4 MB of 1.4 MB" is only read at the end.
  if (InKilobytes(total)) {
    // The total in started kilobytes, as SizeText counts it. For 1999 of 2000 bytes it is 2, so
    // the part done is min(1, 1) and reads "1 KB" of "2 KB".
    const int64_t step = (total + kKB - 1) / kKB;
    return {Kilobytes(std::max<int64_t>(0, std::min(done / kKB, step - 1))), all};
  }
  // The total may have been rounded down, so rounding the part done down is not enough. 1499999 of
  // 1500000 bytes are 14 full tenths and the total also reads 14; the limit of steps - 1 makes it
  // "1.3 MB" of "1.4 MB".
  const int64_t steps = std::llround(double(total) * 10 / double(kMB));
  return {TenthsOfMegabytes(std::max<int64_t>(0, std::min(done * 10 / kMB, steps - 1))), all};
}

std::string ProcedureUpdateResource::DownloadText(int64_t sum, int64_t total) {
  const auto [done, all] = SizeTexts(sum, total);
  return Localized(kDownloadingKey, done + " / " + all, done, all);
}

// An empty name gives null without a log line, a name that does not load gives null with an error.
// Callers must cope with null: a round runs on without its form, and a missing dialog counts as an
// answer.
eng::GameObject* ProcedureUpdateResource::FromTemplate(const std::string& prefab, eng::GameObject* parent) {
  if (prefab.empty()) return nullptr;
  auto asset = eng::Assets::Load<eng::Prefab>(prefab);
  if (!asset) {
    VYQDebug::Error("The start-up form template '" + prefab + "' is missing");
    return nullptr;
  }
  eng::GameObject* go = eng::Instantiate(asset, parent ? parent->transform() : nullptr);
  if (go) go->transform()->set_localPosition({0, 0, 0});
  return go;
}

void ProcedureUpdateResource::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  m_UpdateResourcesComplete = false;
  m_UpdateCount = 0;
  m_UpdateTotalCompressedLength = 0;
  m_UpdateSuccessCount = 0;
  m_UpdateLengthData.clear();
  m_UpdateResourceForm.reset();
  m_ShownProgress = 0;
  m_ShownBytes = 0;
  m_RoundAt = -1;
  m_Active = true;
  // Callbacks capture this number and compare it when they run. Since OnLeave raises it as well,
  // an answer asked for in an earlier stay never matches and is dropped.
  ++m_Entry;
  // Kept for OnCheckResourcesComplete, which runs from a callback without an owner argument and
  // has to change the procedure. It is used only while m_Active is set.
  m_Owner = &owner;
  // Subscribed before the check is asked for, so no file event of the first round can be missed.
  // Each subscription has its counterpart in OnLeave; a new event needs both.
  if (fw::EventComponent* events = VYQGameEntryBase::Event()) {
    using P = ProcedureUpdateResource;
    events->Subscribe(fw::ResourceUpdateStartEventArgs::EventId,
                      fw::EventHandler::Of<&P::OnResourceUpdateStart>(this));
    events->Subscribe(fw::ResourceUpdateChangedEventArgs::EventId,
                      fw::EventHandler::Of<&P::OnResourceUpdateChanged>(this));
    events->Subscribe(fw::ResourceUpdateSuccessEventArgs::EventId,
                      fw::EventHandler::Of<&P::OnResourceUpdateSuccess>(this));
    events->Subscribe(fw::ResourceUpdateFailureEventArgs::EventId,
                      fw::EventHandler::Of<&P::OnResourceUpdateFailure>(this));
  }
  fw::FireEvent(nullptr, UpdateResourceEventArgs::Create(UpdateResourceEventType::UpdateResourceStart));
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  // Without the resource module there is nothing to check or fetch. m_UpdateCount is still 0 here,
  // so the next OnUpdate goes on to the preload without waiting a frame.
  if (!res) {
    Complete();
    return;
  }
  const int entry = m_Entry;
  // The report is taken at the end of this frame: with nothing to fetch the preload starts there.
  res->CheckResources(
      [this, entry](int moved, int removed, int count, int64_t len, int64_t zipLen) {
        if (entry == m_Entry && m_Active) OnCheckResourcesComplete(moved, removed, count, len, zipLen);
      },
      /*reportAtFrameEnd=*/true);
}

void ProcedureUpdateResource::OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) {
  ProcedureBase::OnUpdate(owner, elapsed, realElapsed);
  if (m_RoundAt >= 0 && fw::net::WallSeconds() >= m_RoundAt) {
    // Cleared before the round starts: RefreshProgress reads it to choose the text and would
    // otherwise still show the retry line. A new pause set by a failing round must not be wiped
    // either.
    m_RoundAt = -1;
    StartUpdateResources();
  }
  // A frame after the last report: its file events (delivered at the start of a frame) are counted.
  // After an update the change waits a frame, so the last file's report (an event, delivered next
  // frame) is counted; with nothing fetched there is no report to wait for.
  if (m_UpdateResourcesComplete && (m_UpdateCount < 1 || fw::Framework::FrameCount() > m_CompleteFrame))
    ChangeProcedure(owner, "ProcedurePreload");
}

void ProcedureUpdateResource::OnLeave(fw::ProcedureOwner& owner, bool isShutdown) {
  // The forms are plain objects made from templates, so this procedure has to destroy them itself.
  // A Ref whose object is already gone yields null and is skipped.
  if (VYQUpdateResourceForm* form = m_UpdateResourceForm.get()) eng::Destroy(form->gameObject());
  m_UpdateResourceForm.reset();
  // A dialog left open has nobody to answer to any more.
  if (VYQPConfirmForm* dialog = m_ConfirmForm.get()) eng::Destroy(dialog->gameObject());
  m_ConfirmForm.reset();
  if (fw::EventComponent* events = VYQGameEntryBase::Event()) {
    using P = ProcedureUpdateResource;
    events->Unsubscribe(fw::ResourceUpdateStartEventArgs::EventId,
                        fw::EventHandler::Of<&P::OnResourceUpdateStart>(this));
    events->Unsubscribe(fw::ResourceUpdateChangedEventArgs::EventId,
                        fw::EventHandler::Of<&P::OnResourceUpdateChanged>(this));
    events->Unsubscribe(fw::ResourceUpdateSuccessEventArgs::EventId,
                        fw::EventHandler::Of<&P::OnResourceUpdateSuccess>(this));
    events->Unsubscribe(fw::ResourceUpdateFailureEventArgs::EventId,
                        fw::EventHandler::Of<&P::OnResourceUpdateFailure>(this));
  }
  m_Active = false;
  m_RoundAt = -1;
  ++m_Entry;
  ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureUpdateResource::OnCheckResourcesComplete(int, int, int updateCount, int64_t updateTotalLength,
                                                       int64_t updateTotalCompressedLength) {
  VYQDebug::Info0("Check resources complete, '" + std::to_string(updateCount) +
                  "' resources need to update, zip length is '" +
                  std::to_string(updateTotalCompressedLength) + "', unzip length is '" +
                  std::to_string(updateTotalLength) + "'.");
  // Both values are stored before the branch: OnUpdate's test reads the count, and the first
  // RefreshProgress of a round needs the total for its share and its text.
  m_UpdateCount = updateCount;
  m_UpdateTotalCompressedLength = updateTotalCompressedLength;
  if (updateCount < 1) {
    Complete();
    // No file report to wait for: the preload starts now, not at the next update.
    if (m_Active && m_Owner) ChangeProcedure(*m_Owner, "ProcedurePreload");
  } else {
    StartUpdateResources();
  }
}

// Setting the flag also makes RefreshProgress return early, so a file event that arrives after the
// group's end still counts the file but cannot pull the bar back from 1 to kBeforeEnd. The frame
// number is what OnUpdate compares with.
void ProcedureUpdateResource::Complete() {
  m_UpdateResourcesComplete = true;
  m_CompleteFrame = fw::Framework::FrameCount();
  m_ShownProgress = 1;
  if (VYQUpdateResourceForm* form = m_UpdateResourceForm.get())
    form->SetProgress(1, Localized(kDoneKey, "100%"));
}

void ProcedureUpdateResource::StartUpdateResources() {
  // The form is made by the first round and reused by later ones, so a restart does not flicker or
  // start a second bar.
  if (!m_UpdateResourceForm) {
    VYQBuiltinDataComponentGame* templates = GameEntry::BuiltinDataGame();
    eng::GameObject* go =
        FromTemplate(templates ? templates->m_VYQUpdateResourceFormTemplate : "", FormRoot());
    if (go) m_UpdateResourceForm = go->AddComponent<VYQUpdateResourceForm>();
  }
  RefreshProgress();  // the card says what is coming before the first bytes
  VYQDebug::Info0("Start update resource group 'Base' ...");
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  if (!res) return;
  const int entry = m_Entry;
  res->UpdateResources(kGroup, [this, entry](const std::string& group, bool ok) {
    if (entry == m_Entry && m_Active) OnUpdateResourcesComplete(group, ok);
  });
}

// Decides how a round ends. Success completes the procedure; a failure either plans a restart or,
// once kMaxRetries have been used, asks the player.
void ProcedureUpdateResource::OnUpdateResourcesComplete(const std::string& groupName, bool result) {
  if (groupName != kGroup) return;
  if (result) {
    VYQDebug::Info0("Update resource group 'Base' complete with no errors.");
    Complete();
    return;
  }
  VYQDebug::Error("Update resource group 'Base' complete with errors.");
  if (m_RetryCount < kMaxRetries) {
    ++m_RetryCount;
    // The count has just been raised, so the shift is 0, 1 and 2 for the three restarts, which
    // gives pauses of 1, 2 and 4 s.
    const float pause = kFirstRoundPause * float(1 << (m_RetryCount - 1));
    m_RoundAt = fw::net::WallSeconds() + pause;
    VYQDebug::Log("Update resource group 'Base' starts again in " + std::to_string(int(pause)) + " s.");
    RefreshProgress();
    return;
  }
  // The count starts over before the dialog, so a round started from it has its automatic restarts
  // and short pauses again.
  m_RetryCount = 0;
  VYQBuiltinDataComponentGame* templates = GameEntry::BuiltinDataGame();
  eng::GameObject* go = FromTemplate(templates ? templates->m_VYQConfirmFormTemplate : "", FormRoot());
  if (!go) {
    // Without the dialog the player could not answer: restart as the answer would.
    OnRetryAnswer(true);
    return;
  }
  auto* dialog = go->AddComponent<VYQPConfirmForm>();
  m_ConfirmForm = dialog;
  dialog->SetTexts(Localized(kRetryMessageKey, kRetryMessage), Localized(kRetryConfirmKey, kRetryConfirm),
                   Localized(kRetryCancelKey, kRetryCancel));
  const int entry = m_Entry;
  dialog->Show(true, [this, entry](bool answer) {
    if (entry == m_Entry && m_Active) OnRetryAnswer(answer);
  });
}

// The answer is ignored because both buttons restart. The Ref is dropped first, since the dialog
// destroys itself after this callback.
void ProcedureUpdateResource::OnRetryAnswer(bool) {
  m_ConfirmForm.reset();
  StartUpdateResources();
}

// A linear search by name. The pointer goes into the vector, so it is valid only until the next
// push_back or erase and must not be kept across events.
ProcedureUpdateResource::UpdateLengthData* ProcedureUpdateResource::Entry(const std::string& name) {
  for (UpdateLengthData& d : m_UpdateLengthData)
    if (d.Name == name) return &d;
  return nullptr;
}

void ProcedureUpdateResource::RefreshProgress() {
  if (m_UpdateResourcesComplete) return;
  int64_t sum = 0;
  for (const UpdateLengthData& d : m_UpdateLengthData) sum += d.Length;
  // A try that fails drops its bytes until it starts again; bar and text do not run backwards for
  // it, they wait until the bytes are back past where they were.
  m_ShownBytes = std::max(m_ShownBytes, sum);
  // Example with a total of 1000: files at 300 and 200 bytes show 0.5. If the second one fails,
  // the sum falls to 300, but 500 and 0.5 stay. With all 1000 in, the share of 1 is held at 0.99
  // until Complete.
  m_ShownProgress = std::min(ProgressOf(m_ShownBytes, m_UpdateTotalCompressedLength), kBeforeEnd);
  std::string text;
  if (m_RoundAt >= 0)
    text = Localized(kRetryingKey, "...");
  else if (m_UpdateTotalCompressedLength > 0 && m_ShownBytes >= m_UpdateTotalCompressedLength)
    text = Localized(kUnpackingKey, "...");
  else
    text = DownloadText(m_ShownBytes, m_UpdateTotalCompressedLength);
  if (VYQUpdateResourceForm* form = m_UpdateResourceForm.get()) form->SetProgress(m_ShownProgress, text);
}

void ProcedureUpdateResource::OnResourceUpdateStart(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  // A name already listed is a file starting again, for example in a new round after its last try
  // failed. Its entry is set back to 0 instead of being added twice, which would count its bytes
  // double.
  if (UpdateLengthData* d = Entry(a.name)) {
    VYQDebug::LogWarning0("Update resource '" + a.name + "' is invalid.");
    d->Length = 0;
    RefreshProgress();
    return;
  }
  m_UpdateLengthData.push_back({a.name, 0});
}

void ProcedureUpdateResource::OnResourceUpdateChanged(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  if (UpdateLengthData* d = Entry(a.name)) {
    d->Length = int(a.currentLength);
    RefreshProgress();
    return;
  }
  VYQDebug::LogWarning0("Update resource '" + a.name + "' is invalid.");
}

void ProcedureUpdateResource::OnResourceUpdateSuccess(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  VYQDebug::Info0("Update resource '" + a.name + "' success.");
  if (UpdateLengthData* d = Entry(a.name)) {
    // The full compressed length replaces the last reported count, so the finished files add up in
    // the same unit as m_UpdateTotalCompressedLength, even if no change event reported the last
    // bytes.
    d->Length = int(a.compressedLength);
    ++m_UpdateSuccessCount;
    RefreshProgress();
    return;
  }
  VYQDebug::LogWarning0("Update resource '" + a.name + "' is invalid.");
}

void ProcedureUpdateResource::OnResourceUpdateFailure(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  if (!Entry(a.name)) {
    VYQDebug::LogWarning0("Update resource '" + a.name + "' is invalid.");
    return;
  }
  const std::string text = "Update resource '" + a.name + "' failure from '" + a.downloadUri +
                           "' with error message '" + a.errorMessage + "', retry count '" +
                           std::to_string(a.retryCount) + "'.";
  // On the last try the entry stays listed with its bytes, and the group's own report decides what
  // follows. Earlier failures remove the entry, so that the next start event adds it afresh at 0.
  if (a.retryCount >= a.totalRetryCount) {
    VYQDebug::Error(text);
    return;
  }
  VYQDebug::Log(text);
  std::erase_if(m_UpdateLengthData, [&](const UpdateLengthData& d) { return d.Name == a.name; });
  RefreshProgress();
}
