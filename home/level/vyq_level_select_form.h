// VYQLevelSelectForm (form 11007): the four pictures the next level may show, one card
// (VYQLevelSelectItem) each, from the level service's choices. Home Play opens it when no level is
// chosen; the win screen opens it with user data true after a first win of levels 1 to 5, and from
// there closing it also leaves the level. Main thread only.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQLevelSelectItem;

class VYQLevelSelectForm : public UGuiForm {
  ENG_COMPONENT(VYQLevelSelectForm)
 public:
  static constexpr int FormId = 11007;
  static constexpr int kItemCount = 4;
  /// Home and navigation events ("RefreshLevelSelect_" after a swap or a VIP purchase).
  static constexpr int kHomeChannel = 2000;
  static constexpr int kWinPictureFormId = 12005;

  /// Makes the form, its cards and the VIP offer form known to prefabs (idempotent).
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  /// Each card shows the choice at its place (none past the end of the list).
  void Refresh();
  /// "ContentBase/ButtonClose".
  void OnCloseClick();

  /// Opened from the win screen.
  bool FromGame() const { return mFromGame; }
  /// The cards "ContentBase/Layout/LevelItem1" to "LevelItem4" (a missing one is null).
  const std::vector<eng::Ref<VYQLevelSelectItem>>& Items() const { return mItems; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  std::vector<eng::Ref<VYQLevelSelectItem>> mItems;
  bool mFromGame = false;
  bool mSubscribed = false;
};
