#include "startup/procedure/procedure_update_resource.h"

#include <algorithm>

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
#include "framework/resource/resource_component.h"
#include "framework/ui/ui_component.h"
#include "framework/webrequest/wall_clock.h"
#include "startup/entry/game_entry.h"
#include "startup/procedure/procedure_change.h"

namespace {
template <class T>
T* ComponentAt(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  return go ? go->GetComponent<T>() : nullptr;
}

eng::GameObject* FormRoot() {
  eng::CanvasScaler* scaler = VYQGameEntryBase::CanvasScaler();
  return scaler ? scaler->gameObject() : nullptr;
}

const fw::ResourceUpdateEventArgs& Args(const fw::GameEventArgs& e) {
  return static_cast<const fw::ResourceUpdateEventArgs&>(e);
}
}  // namespace

// ---- the progress form ------------------------------------------------------------------------------

void VYQUpdateResourceForm::Awake() {
  m_DescriptionText = ComponentAt<eng::Text>(gameObject(), "Description");
  m_ProgressSlider = ComponentAt<eng::Image>(gameObject(), "Bar/Progress");
}

void VYQUpdateResourceForm::SetProgress(float progress, const std::string& description) {
  eng::Text* text = m_DescriptionText.get();
  eng::Image* bar = m_ProgressSlider.get();
  if (text && !text->gameObject()->activeSelf()) {
    text->gameObject()->SetActive(true);
    if (bar) bar->gameObject()->SetActive(true);
    if (bar && bar->transform()->parent()) bar->transform()->parent()->gameObject()->SetActive(true);
  }
  if (bar) bar->set_fillAmount(std::clamp(progress, 0.0f, 1.0f));
  if (text) text->set_text(description);
}

// ---- the confirm dialog -----------------------------------------------------------------------------

void VYQPConfirmForm::Awake() {
  m_MessageText = ComponentAt<eng::Text>(gameObject(), "Main/Message");
  m_ConfirmText = ComponentAt<eng::Text>(gameObject(), "Main/ConfirmBtn/Text");
  m_CancelText = ComponentAt<eng::Text>(gameObject(), "Main/CancelBtn/Text");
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
  if (m_CancelText && m_CancelText->transform()->parent())
    m_CancelText->transform()->parent()->gameObject()->SetActive(showCancel);
  m_OnAnswer = std::move(onAnswer);
  answered_ = false;
}

void VYQPConfirmForm::OnAnswer(bool answer) {
  if (answered_) return;  // one answer per showing
  answered_ = true;
  auto onAnswer = std::move(m_OnAnswer);
  m_OnAnswer = nullptr;
  if (onAnswer) onAnswer(answer);
  eng::Destroy(gameObject());
}

// ---- the procedure ----------------------------------------------------------------------------------

float ProcedureUpdateResource::roundWait() const {
  return m_RoundAt < 0 ? -1.0f : std::max(0.0f, float(m_RoundAt - fw::net::WallSeconds()));
}

float ProcedureUpdateResource::ProgressOf(int64_t sum, int64_t total) {
  if (total <= 0) return 0.0f;
  return float(double(sum) / double(total));
}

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
  m_RoundAt = -1;
  m_Active = true;
  ++m_Entry;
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
  if (!res) {
    Complete();
    return;
  }
  const int entry = m_Entry;
  res->CheckResources([this, entry](int moved, int removed, int count, int64_t len, int64_t zipLen) {
    if (entry == m_Entry && m_Active) OnCheckResourcesComplete(moved, removed, count, len, zipLen);
  });
}

void ProcedureUpdateResource::OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) {
  ProcedureBase::OnUpdate(owner, elapsed, realElapsed);
  if (m_RoundAt >= 0 && fw::net::WallSeconds() >= m_RoundAt) {
    m_RoundAt = -1;
    StartUpdateResources();
  }
  // A frame after the last report: its file events (delivered at the start of a frame) are counted.
  if (m_UpdateResourcesComplete && fw::Framework::FrameCount() > m_CompleteFrame)
    ChangeProcedure(owner, "ProcedurePreload");
}

void ProcedureUpdateResource::OnLeave(fw::ProcedureOwner& owner, bool isShutdown) {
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
  m_UpdateCount = updateCount;
  m_UpdateTotalCompressedLength = updateTotalCompressedLength;
  if (updateCount < 1)
    Complete();
  else
    StartUpdateResources();
}

void ProcedureUpdateResource::Complete() {
  m_UpdateResourcesComplete = true;
  m_CompleteFrame = fw::Framework::FrameCount();
}

void ProcedureUpdateResource::StartUpdateResources() {
  if (!m_UpdateResourceForm) {
    VYQBuiltinDataComponentGame* templates = GameEntry::BuiltinDataGame();
    eng::GameObject* go =
        FromTemplate(templates ? templates->m_VYQUpdateResourceFormTemplate : "", FormRoot());
    if (go) m_UpdateResourceForm = go->AddComponent<VYQUpdateResourceForm>();
  }
  VYQDebug::Info0("Start update resource group 'Base' ...");
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  if (!res) return;
  const int entry = m_Entry;
  res->UpdateResources(kGroup, [this, entry](const std::string& group, bool ok) {
    if (entry == m_Entry && m_Active) OnUpdateResourcesComplete(group, ok);
  });
}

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
    const float pause = kFirstRoundPause * float(1 << (m_RetryCount - 1));
    m_RoundAt = fw::net::WallSeconds() + pause;
    VYQDebug::Log("Update resource group 'Base' starts again in " + std::to_string(int(pause)) + " s.");
    return;
  }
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
  dialog->SetTexts(kRetryMessage, kRetryConfirm, kRetryCancel);
  const int entry = m_Entry;
  dialog->Show(true, [this, entry](bool answer) {
    if (entry == m_Entry && m_Active) OnRetryAnswer(answer);
  });
}

void ProcedureUpdateResource::OnRetryAnswer(bool) {
  m_ConfirmForm.reset();
  StartUpdateResources();
}

ProcedureUpdateResource::UpdateLengthData* ProcedureUpdateResource::Entry(const std::string& name) {
  for (UpdateLengthData& d : m_UpdateLengthData)
    if (d.Name == name) return &d;
  return nullptr;
}

void ProcedureUpdateResource::RefreshProgress() {
  int64_t sum = 0;
  for (const UpdateLengthData& d : m_UpdateLengthData) sum += d.Length;
  const std::string text = std::to_string(m_UpdateSuccessCount) + "/" + std::to_string(m_UpdateCount);
  if (VYQUpdateResourceForm* form = m_UpdateResourceForm.get())
    form->SetProgress(ProgressOf(sum, m_UpdateTotalCompressedLength), text);
}

void ProcedureUpdateResource::OnResourceUpdateStart(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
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
  if (a.retryCount >= a.totalRetryCount) {
    VYQDebug::Error(text);
    return;
  }
  VYQDebug::Log(text);
  std::erase_if(m_UpdateLengthData, [&](const UpdateLengthData& d) { return d.Name == a.name; });
  RefreshProgress();
}
