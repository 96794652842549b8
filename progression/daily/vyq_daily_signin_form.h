// VYQDailySigninForm (form 11016): the seven sign-in days as cells with their rewards and states,
// and the claim of the day the service offers: today's normally or doubled after an advert, a
// missed day's only after an advert (granted doubled too). Opened by the home form's sign-in
// button and once by the home form itself; when it closes the home form goes on with its queue.
//
// VYQDailySigninRewardItem wraps one day cell, VYQDailySigninPropItem one reward line of a cell.
// Cells always show the normal-channel rewards; the claim grants the player's own row.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "progression/props/vyq_prop_reward_data.h"
#include "ui/forms/vyq_ugui_form_base.h"

struct VYQDailySigninDayData;

/// One reward line of a day cell: "Effect", "Icon", "CountText".
class VYQDailySigninPropItem {
 public:
  explicit VYQDailySigninPropItem(eng::GameObject* line);
  void SetData(const VYQPropRewardData& entry);
  void SetVisible(bool on);
  void SetCountVisible(bool on);
  void SetEffectVisible(bool on);
  void SetIconScale(float scale);
  eng::GameObject* Object() const { return line_.get(); }

 private:
  eng::Ref<eng::GameObject> line_, effect_, icon_, count_;
};

/// One day cell of the form.
class VYQDailySigninRewardItem {
 public:
  explicit VYQDailySigninRewardItem(eng::GameObject* cell);
  /// Draws the day; `offered` marks the day the buttons claim.
  void SetData(const VYQDailySigninDayData& day, bool offered);
  eng::GameObject* Object() const { return cell_.get(); }
  eng::GameObject* Find(const char* path) const;
  const std::vector<VYQDailySigninPropItem>& Lines() const { return lines_; }

 private:
  eng::Ref<eng::GameObject> cell_, content_, template_;
  std::vector<VYQDailySigninPropItem> lines_;
};

class VYQDailySigninForm : public UGuiForm {
  ENG_COMPONENT(VYQDailySigninForm)
 public:
  static constexpr int FormId = 11016;
  /// Advert rows: a doubled claim of today, a re-claim of a missed day.
  static constexpr int kTodayAdId = 7;
  static constexpr int kMissedAdId = 8;
  static constexpr int kHomeChannel = 2000;
  static constexpr const char* kSuggestEvent = "RefreshSuggest_";
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  /// Cells and buttons from the service's days.
  void Refresh();

  // The buttons (also from tests).
  void OnContinueClick();
  void OnAdClick();
  void OnCloseClick() { Close(true); }

  const std::vector<VYQDailySigninRewardItem>& Cells() const { return cells_; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void Claimed(bool doubled);
  std::vector<VYQDailySigninRewardItem> cells_;
  eng::Ref<eng::GameObject> buttons_, adButton_, continueButton_, adLabel_;
};
