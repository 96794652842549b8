// Opening, finding and closing forms by their numeric id.
//
// A form table maps each id to the form's asset (root, module and asset names), its UI group and
// two flags. UIExtension is what the game calls; VYQUIExtensionBase is the layer under it (the same
// functions for a row, and a twin family by id over the table of VYQUIFormBaseInfo rows).
//
// The UI group "Third" is gated: while a form of that group is open or loading, a request for a
// "Third" form opens nothing and returns none. Whether the gate is shut is read from the UI component
// each time (open forms of the group, and "Third" requests still loading), so a form that goes away
// by any road (its own close, close-all, shutdown, a failed load) can never leave the gate shut. A
// request cancelled while it loads counts until its load has ended.
// Refused requests are not queued: the caller asks again later.
//
//   UIExtension::OpenUIForm(VYQGameEntryBase::UI(), UIFormId::ConfirmForm, fw::UserData(data));
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/vyq_model_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/routine/routine.h"
#include "engine/routine/task.h"
#include "framework/base/user_data.h"
#include "framework/datatable/data_table.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/game_event_args.h"

namespace eng {
class CanvasGroup;
class GameObject;
class Image;
class Slider;
}  // namespace eng
namespace fw {
class UIComponent;
class UIForm;
}  // namespace fw

class VYQUGuiFormBase;
class UGuiForm;

/// Form ids used by the UI framework itself; the other forms' ids belong to their screens.
enum class UIFormId : int {
  ConfirmForm = 10002,
  MsgDialog = 10003,
};
ENG_ENUM_NAMES(UIFormId, {"ConfirmForm", 10002}, {"MsgDialog", 10003})

/// Row of the form table. The game's table holds rows of VYQUIFormInfo (start-up code), which adds
/// only its parsers. Text rows: a leading cell that is not read, the id, a remark, then root,
/// module, asset, group, allow-multi-instance and pause-covered-form ("True"/"False").
class VYQUIFormBaseInfo : public VYQModelBase {
  SV_MODEL(VYQUIFormBaseInfo)
 public:
  const std::string& RootName() const { return m_RootName; }
  const std::string& ModuleName() const { return m_ModuleName; }
  const std::string& AssetName() const { return m_AssetName; }
  const std::string& UIGroupName() const { return m_UIGroupName; }
  bool AllowMultiInstance() const { return m_AllowMultiInstance; }
  bool PauseCoveredUIForm() const { return m_PauseCoveredUIForm; }

  /// The text form above; false (logged) for a row with too few cells, an id that is no integer or
  /// a flag that is neither "True" nor "False".
  bool ParseDataRow(std::string_view rowText, const fw::UserData& userData) override;
  using VYQModelBase::ParseDataRow;

  /// A row made in code (tables built without a file).
  static std::unique_ptr<VYQUIFormBaseInfo> Make(int id, std::string root, std::string module, std::string asset,
                                                 std::string group, bool allowMulti, bool pauseCovered);
  /// The form's asset path: "Assets/GameMain/{R}/UI/{asset}.prefab" without a module, else
  /// "Assets/GameMain/{R}/{root}/{module}/Prefabs/{asset}.prefab".
  std::string AssetPath() const;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("RootName", &VYQUIFormBaseInfo::m_RootName);
    b.Field("ModuleName", &VYQUIFormBaseInfo::m_ModuleName);
    b.Field("AssetName", &VYQUIFormBaseInfo::m_AssetName);
    b.Field("UIGroupName", &VYQUIFormBaseInfo::m_UIGroupName);
    b.Field("AllowMultiInstance", &VYQUIFormBaseInfo::m_AllowMultiInstance);
    b.Field("PauseCoveredUIForm", &VYQUIFormBaseInfo::m_PauseCoveredUIForm);
  }

 protected:
  std::string m_RootName;
  std::string m_ModuleName;
  std::string m_AssetName;
  std::string m_UIGroupName;
  bool m_AllowMultiInstance = false;
  bool m_PauseCoveredUIForm = false;
};

class UIExtension {
 public:
  /// The popup group shown one form at a time.
  static constexpr std::string_view kThirdGroup = "Third";
  using RowLookup = std::function<const VYQUIFormBaseInfo*(int formId)>;

  /// Opens the form of that id; returns its serial id, or none when nothing was opened (unknown id,
  /// "Third" gate shut, or a single-instance form already open or loading).
  static std::optional<int> OpenUIForm(fw::UIComponent* ui, int formId, const fw::UserData& userData = {});
  static std::optional<int> OpenUIForm(fw::UIComponent* ui, UIFormId formId, const fw::UserData& userData = {}) {
    return OpenUIForm(ui, int(formId), userData);
  }
  /// A form of that id is open (in the named group when one is given).
  static bool HasUIForm(fw::UIComponent* ui, int formId, std::string_view uiGroupName = {});
  static bool HasUIForm(fw::UIComponent* ui, UIFormId formId, std::string_view uiGroupName = {}) {
    return HasUIForm(ui, int(formId), uiGroupName);
  }
  /// The open form's logic, or null.
  static UGuiForm* GetUIForm(fw::UIComponent* ui, int formId, std::string_view uiGroupName = {});
  static UGuiForm* GetUIForm(fw::UIComponent* ui, UIFormId formId, std::string_view uiGroupName = {}) {
    return GetUIForm(ui, int(formId), uiGroupName);
  }
  /// Closes the open form of that id; logs "Can not close UI form '{0}'" when none is open.
  static void CloseUIForm(fw::UIComponent* ui, int formId);
  static void CloseUIForm(fw::UIComponent* ui, UIFormId formId) { CloseUIForm(ui, int(formId)); }
  /// Closes the given form (UGuiForm's close function), as VYQUIExtensionBase::CloseUIForm does.
  static void CloseForm(fw::UIComponent* ui, VYQUGuiFormBase* form);
  /// The gate's close step after a "Third" form closed: forgets finished requests.
  static void ShowNextForm(fw::UIComponent* ui, std::string_view formAssetName);
  /// Whether a "Third" request would be refused now.
  static bool IsThirdGateShut(fw::UIComponent* ui);

  /// The row of that id in the game's form table, or null.
  static const VYQUIFormBaseInfo* GetUIFormInfo(int formId);
  /// Makes the game's form table the one rows are read from (the start-up code passes its
  /// VYQUIFormInfo). Until then rows come from the table of VYQUIFormBaseInfo rows.
  template <class Row>
  static void UseFormTable() {
    SetRowLookup([](int formId) -> const VYQUIFormBaseInfo* {
      fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
      const fw::DataTable<Row>* table = tables ? tables->GetDataTable<Row>() : nullptr;
      return table ? table->GetDataRow(formId) : nullptr;
    });
  }
  static void SetRowLookup(RowLookup lookup);

  /// Forgets the tracked "Third" requests and the pending awaited open.
  static void Init();

  // ---- routines (start them on a scene object; one step per frame, game time) ----
  static eng::Routine FadeToAlpha(eng::CanvasGroup* group, float alpha, float duration);
  static eng::Routine SclaeTo(eng::CanvasGroup* group, float scale, float duration);
  static eng::Routine SmoothValue(eng::Slider* slider, float value, float duration);

  // ---- awaited open ----
  /// Opens the form and completes with its UIForm when it has opened, or fails with the open
  /// failure's message. Only one awaited open is pending at a time (a new one replaces it).
  /// Needs SubscribeOpenEvents.
  static eng::Task<fw::UIForm*> OpenUIFormAsync(fw::UIComponent* ui, int formId, const fw::UserData& userData = {});
  static void SubscribeOpenEvents(fw::UIComponent* ui);
  static void UnsubscribeOpenEvents();

 private:
  friend class VYQUIExtensionBase;
  static void OnOpenFormSucceeded(const void* sender, const fw::GameEventArgs& e);
  static void OnOpenFormFailed(const void* sender, const fw::GameEventArgs& e);
  /// Remembers a "Third" request still loading.
  static void TrackThird(fw::UIComponent* ui, int serialId);
};

class VYQUIExtensionBase {
 public:
  // ---- by row (no gate) ----
  static std::optional<int> OpenUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row, const fw::UserData& userData = {});
  static bool HasUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row, std::string_view uiGroupName = {});
  static bool IsLoadingUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row);
  static VYQUGuiFormBase* GetUIForm(fw::UIComponent* ui, const VYQUIFormBaseInfo& row, std::string_view uiGroupName = {});
  static std::vector<fw::UIForm*> GetUIForms(fw::UIComponent* ui, const VYQUIFormBaseInfo& row);

  // ---- by id, over the table of VYQUIFormBaseInfo rows; forms live under the root "UI" ----
  static const VYQUIFormBaseInfo* GetUIFormInfo(int formId);
  static std::optional<int> OpenUIForm(fw::UIComponent* ui, int formId, const fw::UserData& userData = {});
  static VYQUGuiFormBase* GetUIFormBase(fw::UIComponent* ui, int formId, std::string_view uiGroupName = {});
  static void CloseUIForm(fw::UIComponent* ui, int formId);
  /// The close function of VYQUGuiFormBase.
  static void CloseUIForm(fw::UIComponent* ui, VYQUGuiFormBase* form);
  static void ShowNextForm(fw::UIComponent* ui, std::string_view formAssetName);
  static void Init();

  static eng::Routine FadeToAlpha(eng::CanvasGroup* group, float alpha, float duration) {
    return UIExtension::FadeToAlpha(group, alpha, duration);
  }
  /// Loads a picture of the game's assets into the image (a sprite, or a texture made into one);
  /// runs the action after setting it. A failed load changes nothing on the image and runs `failed`
  /// (may be empty).
  static void ImageLoadAsset(eng::Image* image, const std::string& assetPath, std::function<void()> action,
                             std::function<void()> failed = nullptr);

  /// The form's asset path as the by-id family builds it: under the root "UI", module ignored.
  static std::string IdAssetPath(const VYQUIFormBaseInfo& row);
};
