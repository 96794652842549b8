/*
 * Keeps the guide progress as one JSON string in the settings and shows guide steps over loaded
 * forms. TryStartGuide checks progress, row and level before StartGuide, which picks the step
 * logic by the row's group and lets it show the step. CompleteGuide records a finished row and
 * saves at once, while StartNextGuide only moves to the following row; neither calls the other.
 * Progress is loaded by Init or by the first check or completion that needs it.
 */
#include "play/guide/vyq_guide_service.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "framework/ui/ui_form_logic.h"
#include "home/level/vyq_level_service.h"
#include "play/forms/vyq_guide_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_extension.h"

using VYQLogic::VYQGuideInfo;

namespace {
// Parses without exceptions and writes `out` only on success, so a refused record cannot leave
// half of its values behind.
bool ParseGuideData(const std::string& text, VYQGuideData& out) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  // A number out of range keeps its default (a guide id in the list is left out); noted.
  fw::SavedRecordCheck check(VYQGuideService::SaveKey);
  VYQGuideData d;
  // A CurIdx of the wrong kind or an unreadable list refuses the whole record; a record without a
  // list is accepted with an empty one.
  if (fw::TakeWhole(j, "CurIdx", d.CurIdx) == fw::SavedNumber::WrongKind ||
      (j.contains("ModuleIdxList") && !fw::ReadWholeList(j["ModuleIdxList"], "a guide id", d.ModuleIdxList))) {
    check.Dismiss();
    return false;
  }
  out = std::move(d);
  return true;
}
}  // namespace

void VYQGuideBase::ShowStep(const VYQGuideInfo& row) {
  fw::UIFormLogic* form = VYQGuideService::Instance()->FindLoadedFormLogic(row.FormId());
  if (!form) return;
  VYQGuideFormData data;
  // The form data holds a pointer to the row, not a copy, so the row must outlive the form's use
  // of it.
  data.Info = &row;
  if (!row.TargetPath().empty()) data.mAreaNode = eng::Ref<eng::GameObject>(form->gameObject()->Find(row.TargetPath()));
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, VYQGuideService::kGuideForm, fw::UserData(data));
}

void VYQGuideLogic1::ShowStep(const VYQGuideInfo& row) { VYQGuideService::Instance()->FindLoadedFormLogic(row.FormId()); }

void VYQGuideService::Init() {
  // Set before the early return: without a setting component or a saved record the defaults count
  // as loaded and are not looked up again.
  mLoaded = true;
  mData = VYQGuideData();
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  const std::string text = settings ? settings->GetString(SaveKey) : std::string();
  if (text.empty()) return;
  if (!ParseGuideData(text, mData)) {
    VYQDebug::LogWarning0(std::string("VYQGuideService: damaged guide record '") + SaveKey + "', starting a new one: " + text.substr(0, 80));
    mData = VYQGuideData();
    Save();
  }
}

void VYQGuideService::EnsureLoaded() {
  if (!mLoaded) Init();
}

bool VYQGuideService::IsGuideDone(int id) {
  EnsureLoaded();
  // With CurIdx 3, ids up to 2 are done and 3 is not; 1002 is done only when the list holds it.
  if (id > 1000) return std::find(mData.ModuleIdxList.begin(), mData.ModuleIdxList.end(), id) != mData.ModuleIdxList.end();
  return id < mData.CurIdx;
}

bool VYQGuideService::TryStartGuide(int id) {
  if (IsGuideDone(id)) return false;
  const VYQGuideInfo* row = VYQLogic::DataTables::Row<VYQGuideInfo>(id);
  if (!row) return false;
  auto* levels = VYQLevelService::Instance();
  if (!levels->HasPlayData() || levels->PlayData().CurLevel < row->Level()) return false;
  StartGuide(*row);
  VYQDebug::Log("开始引导：" + std::to_string(id));
  return true;
}

void VYQGuideService::StartGuide(const VYQGuideInfo& row) {
  if (row.GuideGroup() == 1) mLogic = std::make_unique<VYQGuideLogic1>();
  else mLogic = std::make_unique<VYQGuideBase>();
  mLogic->ShowStep(row);
}

void VYQGuideService::StartNextGuide(const VYQGuideInfo& row) {
  // After row 5 of group 2, row 6 follows only if it exists and is also in group 2. Progress and
  // level are not checked again here.
  const VYQGuideInfo* next = VYQLogic::DataTables::Row<VYQGuideInfo>(row.Id() + 1);
  if (next && next->GuideGroup() == row.GuideGroup()) StartGuide(*next);
}

void VYQGuideService::CompleteGuide(const VYQGuideInfo& row) {
  EnsureLoaded();
  // Completing id 3 sets CurIdx to 4, which marks 3 and every id below it as done.
  if (row.Id() > 1000) mData.ModuleIdxList.push_back(row.Id());
  else mData.CurIdx = row.Id() + 1;
  Save();
}

void VYQGuideService::Save() {
  nlohmann::json j = {{"CurIdx", mData.CurIdx}, {"ModuleIdxList", mData.ModuleIdxList}};
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) settings->SetString(SaveKey, j.dump());
}

fw::UIFormLogic* VYQGuideService::FindLoadedFormLogic(int formId) {
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQUIFormInfo>(formId);
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (!row || !ui) return nullptr;
  for (fw::UIForm* form : ui->GetAllLoadedUIForms())
    if (form && form->uiFormAssetName().find(row->AssetName()) != std::string::npos) return form->logic();
  return nullptr;
}

void VYQGuideService::ResetForTests() {
  mData = VYQGuideData();
  mLoaded = false;
  mLogic.reset();
  DrawGuidePending = true;
}
