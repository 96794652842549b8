/*
 * Opens, finds and closes UI forms by numeric id, turning the id into a table row and the row into
 * the asset path the framework's UI component works with. Opening by id into the group kThirdGroup
 * passes a gate, which looks at the forms in that group and at a shared list of requests still
 * loading. OpenUIFormAsync keeps one pending task that the event handlers complete by serial id,
 * so SubscribeOpenEvents has to run before an awaited open can finish. The remaining code parses
 * rows, animates controls frame by frame and loads sprites into images.
 */
#include "ui/forms/ui_extension.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/log/vyq_debug.h"
#include "engine/render/material.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "framework/ui/ui_group.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace {

// "Third" requests that were still loading when last looked at. Forms that opened are found in
// the group itself, so this only has to cover the frames between request and open. Each request
// remembers its UI component: serial ids start again in a new one (a restart).
struct ThirdRequest {
  // Reads as null once the component is destroyed, which lets IsThirdGateShut drop the request.
  eng::Ref<fw::UIComponent> ui;
  int serialId = 0;
};
std::vector<ThirdRequest>& ThirdRequests() {
  static std::vector<ThirdRequest> v;
  return v;
}

// Empty until SetRowLookup fills it. From then on it is the source of rows for UIExtension, while
// VYQUIExtensionBase keeps reading the data table.
UIExtension::RowLookup& Lookup() {
  static UIExtension::RowLookup lookup;
  return lookup;
}

// The awaited open in progress. A null result means nobody is waiting; serialId stays 0 until
// OpenUIForm has returned the real one.
struct PendingOpen {
  int serialId = 0;
  std::shared_ptr<eng::TaskCompletionSource<fw::UIForm*>> result;
};
PendingOpen& Pending() {
  static PendingOpen p;
  return p;
}

const fw::UIComponent* s_subscribedUI = nullptr;

bool IsThird(std::string_view group) { return group == UIExtension::kThirdGroup; }

std::string IdText(int formId) {
  const char* name = eng::EnumToName(UIFormId(formId));
  return name && *name ? std::string(name) : std::to_string(formId);
}

// Opening a row's path with its flags: refused (none) when single-instance and already there.
std::optional<int> OpenPath(fw::UIComponent* ui, const VYQUIFormBaseInfo& row, const std::string& path,
                            const fw::UserData& userData) {
  // Loading counts as being there, so of two quick requests for a single-instance form the second
  // gets none.
  if (!row.AllowMultiInstance() && (ui->IsLoadingUIForm(path) || ui->HasUIForm(path))) return std::nullopt;
  return ui->OpenUIForm(path, row.UIGroupName(), 0, row.PauseCoveredUIForm(), userData);
}

// Null for a null form, and also for a form whose logic is missing or of another class.
VYQUGuiFormBase* LogicOf(fw::UIForm* form) { return form ? dynamic_cast<VYQUGuiFormBase*>(form->logic()) : nullptr; }

// An empty group name searches the whole component. Otherwise only the named group is searched,
// and an unknown group counts as not found.
fw::UIForm* FindForm(fw::UIComponent* ui, const std::string& path, std::string_view groupName) {
  if (!ui) return nullptr;
  if (groupName.empty()) return ui->GetUIForm(path);
  fw::UIGroup* group = ui->GetUIGroup(std::string(groupName));
  return group ? group->GetUIForm(path) : nullptr;
}

}  // namespace

// ---- rows --------------------------------------------------------------------------------------

std::unique_ptr<VYQUIFormBaseInfo> VYQUIFormBaseInfo::Make(int id, std::string root, std::string module,
                                                           std::string asset, std::string group, bool allowMulti,
                                                           bool pauseCovered) {
  auto r = std::make_unique<VYQUIFormBaseInfo>();
  r->m_Id = id;
  r->m_RootName = std::move(root);
  r->m_ModuleName = std::move(module);
  r->m_AssetName = std::move(asset);
  r->m_UIGroupName = std::move(group);
  r->m_AllowMultiInstance = allowMulti;
  r->m_PauseCoveredUIForm = pauseCovered;
  return r;
}

bool VYQUIFormBaseInfo::ParseDataRow(std::string_view rowText, const fw::UserData& /*userData*/) {
  std::vector<std::string_view> cells = DataTableCells::SplitRow(rowText);
  // The highest cell read below is index 8, hence nine cells. Cells 0 and 2 are not read.
  if (cells.size() < 9) {
    eng::Log::Warning("UI form row has " + std::to_string(cells.size()) + " cells, 9 are needed: '" +
                      std::string(rowText.substr(0, 120)) + "'");
    return false;
  }
  auto cell = [&](size_t i) { return std::string(DataTableCells::TrimCell(cells[i])); };
  // Accepts four spellings only, so a shifted column or a typing error rejects the row instead of
  // passing as false.
  auto flag = [&](size_t i, bool& out) {
    std::string v = cell(i);
    if (v == "True" || v == "true") out = true;
    else if (v == "False" || v == "false") out = false;
    else return false;
    return true;
  };
  const std::string id = cell(1);
  char* end = nullptr;
  long value = std::strtol(id.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so an end short of the terminator means
  // trailing text: "12a" is refused, "-3" passes. An empty cell needs its own test, because there
  // the end already is the terminator.
  if (id.empty() || *end != '\0') {
    eng::Log::Warning("UI form row has no integer id: '" + id + "'");
    return false;
  }
  m_Id = int(value);
  m_RootName = cell(3);
  m_ModuleName = cell(4);
  m_AssetName = cell(5);
  m_UIGroupName = cell(6);
  if (!flag(7, m_AllowMultiInstance) || !flag(8, m_PauseCoveredUIForm)) {
    eng::Log::Warning("UI form row " + id + " has a flag that is neither True nor False");
    return false;
  }
  return true;
}

std::string VYQUIFormBaseInfo::AssetPath() const {
  return VYQAssetUtility::GetUIFormAsset(m_AssetName, m_ModuleName, m_RootName);
}

// ---- UIExtension -------------------------------------------------------------------------------

void UIExtension::SetRowLookup(RowLookup lookup) { Lookup() = std::move(lookup); }

// A null from an installed lookup is final; the data table is not tried after it.
const VYQUIFormBaseInfo* UIExtension::GetUIFormInfo(int formId) {
  if (Lookup()) return Lookup()(formId);
  return VYQUIExtensionBase::GetUIFormInfo(formId);
}

void UIExtension::TrackThird(fw::UIComponent* ui, int serialId) { ThirdRequests().push_back({ui, serialId}); }

// Shut while the group holds a form or a tracked request is still loading. With serial 5 loading
// the gate is shut; if that load fails, IsLoadingUIForm(5) turns false, the entry is dropped and
// the gate opens again. Each call therefore also tidies the list, which ShowNextForm relies on.
bool UIExtension::IsThirdGateShut(fw::UIComponent* ui) {
  auto& requests = ThirdRequests();
  // A shut-down component shows nothing and its loads never open.
  std::erase_if(requests, [](const ThirdRequest& r) { return !r.ui || r.ui->isShutdown(); });
  if (!ui || ui->isShutdown()) return false;
  // Returns before the second clean-up, so finished requests may stay in the list while a form is
  // open. They go on the first call that finds the group empty.
  if (fw::UIGroup* group = ui->GetUIGroup(std::string(kThirdGroup)); group && group->uiFormCount() > 0) return true;
  // The component is compared first, because a serial id means something only within its own
  // component.
  std::erase_if(requests, [ui](const ThirdRequest& r) { return r.ui.get() == ui && !ui->IsLoadingUIForm(r.serialId); });
  for (const ThirdRequest& r : requests)
    if (r.ui.get() == ui) return true;
  return false;
}

std::optional<int> UIExtension::OpenUIForm(fw::UIComponent* ui, int formId, const fw::UserData& userData) {
  const VYQUIFormBaseInfo* row = GetUIFormInfo(formId);
  if (!row) {
    VYQDebug::LogWarning("Can not load UI form '" + std::to_string(formId) + "' from data table.");
    return std::nullopt;
  }
  if (!ui) {
    VYQDebug::Error("UIExtension.OpenUIForm: no UI component for form " + std::to_string(formId));
    return std::nullopt;
  }
  const bool third = IsThird(row->UIGroupName());
  // Tested before the request is made, since a tracked request would shut the gate on itself. A
  // refused open is not kept for later.
  if (third && IsThirdGateShut(ui)) return std::nullopt;
  std::optional<int> serial = OpenPath(ui, *row, row->AssetPath(), userData);
  if (serial && third) TrackThird(ui, *serial);
  return serial;
}

bool UIExtension::HasUIForm(fw::UIComponent* ui, int formId, std::string_view uiGroupName) {
  const VYQUIFormBaseInfo* row = GetUIFormInfo(formId);
  return row && FindForm(ui, row->AssetPath(), uiGroupName) != nullptr;
}

// Also null when the form is there but its logic is not a UGuiForm.
UGuiForm* UIExtension::GetUIForm(fw::UIComponent* ui, int formId, std::string_view uiGroupName) {
  const VYQUIFormBaseInfo* row = GetUIFormInfo(formId);
  if (!row) return nullptr;
  return dynamic_cast<UGuiForm*>(LogicOf(FindForm(ui, row->AssetPath(), uiGroupName)));
}

void UIExtension::CloseUIForm(fw::UIComponent* ui, int formId) {
  UGuiForm* form = GetUIForm(ui, formId);
  if (!form) {
    eng::Log::Warning("Can not close UI form '" + IdText(formId) + "'");
    return;
  }
  CloseForm(ui, form);
}

void UIExtension::CloseForm(fw::UIComponent* ui, VYQUGuiFormBase* form) { VYQUIExtensionBase::CloseUIForm(ui, form); }

void UIExtension::ShowNextForm(fw::UIComponent* ui, std::string_view /*formAssetName*/) {
  // Nothing waits: refused requests were answered with none. Only finished requests are dropped.
  if (ui) IsThirdGateShut(ui);
}

// Event subscriptions are left as they are; UnsubscribeOpenEvents ends those.
void UIExtension::Init() {
  ThirdRequests().clear();
  Pending() = {};
}

// ---- routines ----------------------------------------------------------------------------------

eng::Routine UIExtension::FadeToAlpha(eng::CanvasGroup* group, float alpha, float duration) {
  // Held through a Ref because the group may be destroyed while the routine waits, so it is tested
  // again after each wait.
  eng::Ref<eng::CanvasGroup> g(group);
  if (!g) co_return;
  const float start = g->alpha();
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += eng::Time::deltaTime();
    // Worked out from the start value, not the current one, so the course follows elapsed time and
    // not the number of frames. From 1 to 0 over 0.5 s, 0.125 s in gives 1 + 0.25 * (0 - 1) =
    // 0.75. The clamp stops a long last frame from overshooting.
    g->set_alpha(start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (alpha - start));
    co_await eng::WaitForEndOfFrame();
    if (!g) co_return;
  }
  // Lands on the exact target. With a duration of zero or less the loop is skipped and this is the
  // only step, so nothing is divided by zero.
  g->set_alpha(alpha);
}

eng::Routine UIExtension::SclaeTo(eng::CanvasGroup* group, float scale, float duration) {
  eng::Ref<eng::CanvasGroup> g(group);
  if (!g) co_return;
  // Only x is read as the start and all three axes get the same value, so an uneven scale becomes
  // even on the first step. From 1 to 2 over 1 s, a quarter of a second in gives 1.25 on each
  // axis.
  const float start = g->transform()->localScale().x;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += eng::Time::deltaTime();
    float s = start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (scale - start);
    g->transform()->set_localScale({s, s, s});
    co_await eng::WaitForEndOfFrame();
    if (!g) co_return;
  }
  g->transform()->set_localScale({scale, scale, scale});
}

// Runs like FadeToAlpha: the first step comes before the first wait, and a slider destroyed during
// a wait ends the routine quietly.
eng::Routine UIExtension::SmoothValue(eng::Slider* slider, float value, float duration) {
  eng::Ref<eng::Slider> s(slider);
  if (!s) co_return;
  const float start = s->value();
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += eng::Time::deltaTime();
    s->set_value(start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (value - start));
    co_await eng::WaitForEndOfFrame();
    if (!s) co_return;
  }
  s->set_value(value);
}

// ---- awaited open ------------------------------------------------------------------------------

eng::Task<fw::UIForm*> UIExtension::OpenUIFormAsync(fw::UIComponent* ui, int formId, const fw::UserData& userData) {
  auto source = std::make_shared<eng::TaskCompletionSource<fw::UIForm*>>();
  // The slot is taken before the request is made; its serial is filled in below, once it is known,
  // for the handlers to match on.
  Pending() = {0, source};
  std::optional<int> serial = OpenUIForm(ui, formId, userData);
  if (!serial) {
    Pending() = {};
    // Without a serial id no event can be matched to this open, so the task fails here instead of
    // waiting forever.
    source->SetException(std::make_exception_ptr(
        std::runtime_error("UI form " + std::to_string(formId) + " was not opened")));
  } else {
    Pending().serialId = *serial;
  }
  return source->task();
}

void UIExtension::SubscribeOpenEvents(fw::UIComponent* ui) {
  fw::EventComponent* events = VYQGameEntryBase::Event();
  if (!events) {
    VYQDebug::Error("UIExtension.SubscribeOpenEvents: no event component is bound");
    return;
  }
  s_subscribedUI = ui;
  // Testing with Check first means repeated calls do not subscribe a handler twice.
  auto ok = fw::EventHandler::Of<&UIExtension::OnOpenFormSucceeded>();
  auto bad = fw::EventHandler::Of<&UIExtension::OnOpenFormFailed>();
  if (!events->Check(fw::OpenUIFormSuccessEventArgs::EventId, ok))
    events->Subscribe(fw::OpenUIFormSuccessEventArgs::EventId, ok);
  if (!events->Check(fw::OpenUIFormFailureEventArgs::EventId, bad))
    events->Subscribe(fw::OpenUIFormFailureEventArgs::EventId, bad);
}

void UIExtension::UnsubscribeOpenEvents() {
  fw::EventComponent* events = VYQGameEntryBase::Event();
  s_subscribedUI = nullptr;
  if (!events) return;
  // Built from the same methods as in SubscribeOpenEvents, so that Check and Unsubscribe can find
  // the handlers added there.
  auto ok = fw::EventHandler::Of<&UIExtension::OnOpenFormSucceeded>();
  auto bad = fw::EventHandler::Of<&UIExtension::OnOpenFormFailed>();
  if (events->Check(fw::OpenUIFormSuccessEventArgs::EventId, ok))
    events->Unsubscribe(fw::OpenUIFormSuccessEventArgs::EventId, ok);
  if (events->Check(fw::OpenUIFormFailureEventArgs::EventId, bad))
    events->Unsubscribe(fw::OpenUIFormFailureEventArgs::EventId, bad);
}

void UIExtension::OnOpenFormSucceeded(const void* /*sender*/, const fw::GameEventArgs& e) {
  // The cast relies on this handler being subscribed under the success event's id and no other.
  const auto& args = static_cast<const fw::OpenUIFormSuccessEventArgs&>(e);
  PendingOpen& p = Pending();
  // Forms opened without awaiting raise the same event, so any serial but the awaited one is
  // ignored.
  if (!p.result || p.serialId != args.serialId) return;
  // The slot is emptied before the task completes, because code resumed by the result may start
  // another awaited open, and clearing afterwards would wipe that one.
  auto result = std::move(p.result);
  p = {};
  result->SetResult(args.uiForm);
}

void UIExtension::OnOpenFormFailed(const void* /*sender*/, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::OpenUIFormFailureEventArgs&>(e);
  PendingOpen& p = Pending();
  if (!p.result || p.serialId != args.serialId) return;
  auto result = std::move(p.result);
  p = {};
  result->SetException(std::make_exception_ptr(std::runtime_error(args.errorMessage)));
}

// ---- VYQUIExtensionBase --------------------------------------------------------------------------

std::optional<int> VYQUIExtensionBase::OpenUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row,
                                                  const fw::UserData& userData) {
  if (!ui) return std::nullopt;
  return OpenPath(ui, row, row.AssetPath(), userData);
}

bool VYQUIExtensionBase::HasUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row, std::string_view uiGroupName) {
  return FindForm(ui, row.AssetPath(), uiGroupName) != nullptr;
}

bool VYQUIExtensionBase::IsLoadingUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row) {
  return ui && ui->IsLoadingUIForm(row.AssetPath());
}

VYQUGuiFormBase* VYQUIExtensionBase::GetUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row,
                                                std::string_view uiGroupName) {
  return LogicOf(FindForm(ui, row.AssetPath(), uiGroupName));
}

std::vector<fw::UIForm*> VYQUIExtensionBase::GetUIForms(fw::UIComponent* ui, const VYQUIFormBaseInfo& row) {
  if (!ui) return {};
  return ui->GetUIForms(row.AssetPath());
}

// A missing component, table or row all give null, so callers cannot tell an unloaded table from
// an unknown id.
const VYQUIFormBaseInfo* VYQUIExtensionBase::GetUIFormInfo(int formId) {
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  const fw::DataTable<VYQUIFormBaseInfo>* table = tables ? tables->GetDataTable<VYQUIFormBaseInfo>() : nullptr;
  return table ? table->GetDataRow(formId) : nullptr;
}

// The root is fixed to "UI" here, where AssetPath takes it from the row.
std::string VYQUIExtensionBase::IdAssetPath(const VYQUIFormBaseInfo& row) {
  return VYQAssetUtility::GetUIFormAsset(row.AssetName(), row.ModuleName(), "UI");
}

std::optional<int> VYQUIExtensionBase::OpenUIForm(fw::UIComponent* ui, int formId, const fw::UserData& userData) {
  const VYQUIFormBaseInfo* row = GetUIFormInfo(formId);
  if (!row) {
    VYQDebug::LogWarning("Can not load UI form '" + std::to_string(formId) + "' from data table.");
    return std::nullopt;
  }
  if (!ui) return std::nullopt;
  const bool third = IsThird(row->UIGroupName());
  // Shares the gate and the request list with UIExtension, so a form requested by id through
  // either class holds back the other.
  if (third && UIExtension::IsThirdGateShut(ui)) return std::nullopt;
  std::optional<int> serial = OpenPath(ui, *row, IdAssetPath(*row), userData);
  if (serial && third) UIExtension::TrackThird(ui, *serial);
  return serial;
}

VYQUGuiFormBase* VYQUIExtensionBase::GetUIFormBase(fw::UIComponent* ui, int formId, std::string_view uiGroupName) {
  const VYQUIFormBaseInfo* row = GetUIFormInfo(formId);
  if (!row) return nullptr;
  return LogicOf(FindForm(ui, VYQAssetUtility::GetUIFormAsset(row->AssetName(), "", "UI"), uiGroupName));
}

void VYQUIExtensionBase::CloseUIForm(fw::UIComponent* ui, int formId) {
  VYQUGuiFormBase* form = GetUIFormBase(ui, formId);
  if (!form) {
    eng::Log::Warning("Can not close UI form '" + IdText(formId) + "'");
    return;
  }
  CloseUIForm(ui, form);
}

void VYQUIExtensionBase::CloseUIForm(fw::UIComponent* ui, VYQUGuiFormBase* form) {
  fw::UIForm* uiForm = form ? form->uiForm() : nullptr;
  // A form that was already closed ends here with a warning, as does a null one; the message
  // allows for both.
  if (!ui || !uiForm || !ui->IsValidUIForm(uiForm)) {
    eng::Log::Warning("Can not close UI form '" + std::string(form ? form->name() : "null") + "': it is not open");
    return;
  }
  // Group and asset name are read before CloseUIForm, so nothing has to be asked of the form once
  // it is closed.
  fw::UIGroup* group = uiForm->uiGroup();
  const bool third = group && IsThird(group->name());
  std::string asset = uiForm->uiFormAssetName();
  ui->CloseUIForm(uiForm);
  if (third) ShowNextForm(ui, asset);
}

void VYQUIExtensionBase::ShowNextForm(fw::UIComponent* ui, std::string_view formAssetName) {
  UIExtension::ShowNextForm(ui, formAssetName);
}

void VYQUIExtensionBase::Init() { UIExtension::Init(); }

void VYQUIExtensionBase::ImageLoadAsset(eng::Image* image, const std::string& assetPath, std::function<void()> action,
                                        std::function<void()> failed) {
  eng::Ref<eng::Image> target(image);
  fw::LoadAssetCallbacks callbacks;
  // Captures a Ref to the image and a copy of the action, because the load may finish after this
  // call has returned and after the image is gone.
  callbacks.success = [target, action](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float,
                                       const fw::UserData&) {
    std::shared_ptr<eng::Sprite> sprite;
    try {
      if (auto s = std::dynamic_pointer_cast<eng::Sprite>(asset)) {
        sprite = s;
      } else if (auto t = std::dynamic_pointer_cast<eng::Texture>(asset)) {
        // A plain texture becomes a sprite covering all of it with the pivot in the middle: 128 by
        // 64 gives the rect 0, 0, 128, 64.
        sprite = eng::Sprite::Create(t, eng::Rect(0, 0, float(t->width()), float(t->height())), {0.5f, 0.5f});
      }
      if (!sprite) return;
      if (!target) throw std::runtime_error("the image is gone");
      target->set_sprite(sprite);
      // Runs only once the sprite is set. It stays inside the try, so a standard exception thrown
      // by the action is logged and does not escape into the loader.
      if (action) action();
    } catch (const std::exception& e) {
      eng::Log::Error(std::string("asset:") + name + "\nasset as Sprite:" + (sprite ? name : "null") +
                      "\n UpdataImageError = " + e.what());
    }
  };
  callbacks.failure = [failed](const std::string&, fw::LoadResourceStatus, const std::string&, const fw::UserData&) {
    if (failed) failed();
  };
  fw::AssetLoader().LoadAsset(assetPath, std::type_index(typeid(eng::Sprite)), 0, callbacks, {});
}
