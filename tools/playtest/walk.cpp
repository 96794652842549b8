#include "tools/playtest/walk.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "home/form/vyq_home_form.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_guide_form.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/vyq_image_records.h"

namespace playtest {

fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }

/// The open forms (their logic), in the UI module's order.
std::vector<UGuiForm*> OpenForms() {
  std::vector<UGuiForm*> out;
  if (fw::UIComponent* ui = UI())
    for (fw::UIForm* f : ui->GetAllLoadedUIForms())
      if (auto* logic = dynamic_cast<UGuiForm*>(f->logic()); logic && logic->available()) out.push_back(logic);
  return out;
}

std::string FormName(const UGuiForm* form) {
  if (!form) return "?";
  std::string name = form->gameObject()->name();
  if (const size_t p = name.find("(Clone)"); p != std::string::npos) name.erase(p);
  return name;
}

std::string OpenFormNames() {
  std::string names;
  for (UGuiForm* f : OpenForms()) names += (names.empty() ? "" : ", ") + FormName(f);
  return names.empty() ? "none" : names;
}

namespace {

template <class T>
bool IsA(const UGuiForm* f) {
  return dynamic_cast<const T*>(f) != nullptr;
}

/// Only forms of these kinds are open (a passing tip never counts).
template <class... T>
bool OnlyOpen() {
  for (UGuiForm* f : OpenForms())
    if (!(IsA<VYQMsgDialog>(f) || ... || IsA<T>(f))) return false;
  return true;
}

}  // namespace

UGuiForm* TopForm() {
  UGuiForm* top = nullptr;
  for (UGuiForm* f : OpenForms())
    if (!IsA<VYQMsgDialog>(f) && (!top || f->Depth() > top->Depth())) top = f;
  return top;
}

bool Tappable(eng::GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  auto* b = go->GetComponent<eng::Button>();
  return b && b->IsInteractable();
}

namespace {

/// A button's name as words are compared: lower case, without '_'.
std::string Plain(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != '_') out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

/// The first tappable button under `root` (depth first) whose plain name is `plain`.
eng::GameObject* FindButton(eng::GameObject* root, const std::string& plain) {
  if (!root || !root->activeInHierarchy()) return nullptr;
  if (Plain(root->name()) == plain && Tappable(root)) return root;
  eng::Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (eng::GameObject* hit = FindButton(t->GetChild(i)->gameObject(), plain)) return hit;
  return nullptr;
}

/// The button a player leaves a result or notice form by: the one that goes on, else the one that
/// closes it, else the one home.
eng::GameObject* WayOn(UGuiForm* form) {
  for (const char* name : {"buttoncontinue", "buttonnext", "buttonok", "buttonconfirm", "buttonclose", "buttonback", "buttonhome"})
    if (eng::GameObject* b = FindButton(form->gameObject(), name)) return b;
  return nullptr;
}

/// The form the game shows after a won level.
bool WinFormOpen() {
  for (UGuiForm* f : OpenForms())
    if (IsA<VYQWinForm>(f) || IsA<VYQWinStarForm>(f)) return true;
  return false;
}

namespace {

/// The level choice form (11007), found by its id: its cards are known by their paths in its prefab.
UGuiForm* LevelChoiceForm() {
  fw::UIComponent* ui = UI();
  return ui ? UIExtension::GetUIForm(ui, WinForms::kLevelChoiceForm) : nullptr;
}

}  // namespace

/// The home screen's tab bar, which opens with the home form and stays over it.
bool IsHomeTabBar(const UGuiForm* f) {
  return f && VYQHomeForm::Current() && f == UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQHomeForm::kHubFormId);
}

bool HomeIdle() {
  VYQHomeForm* home = VYQHomeForm::Current();
  if (!home || !home->available() || VYQGameForm::Current() || VYQGameLoadForm::Current()) return false;
  for (UGuiForm* f : OpenForms())
    if (!IsA<VYQMsgDialog>(f) && !IsA<VYQHomeForm>(f) && !IsHomeTabBar(f)) return false;
  return true;
}

/// A level's board is up and waiting for its first touch, with nothing over it.
bool BoardReady() {
  VYQGameForm* form = VYQGameForm::Current();
  if (!form || !VYQMapEntity::Current() || VYQJGameService::Instance()->Status() != GameEnumStatus::GameReady)
    return false;
  if (VYQGameLoadForm::Current() || !OnlyOpen<VYQGameForm>()) return false;
  // An armed prop waits for a block to act on; the player puts it down first.
  eng::GameObject* tip = form->gameObject()->Find("Content/Bottom/PropTipNode");
  return !(tip && tip->activeInHierarchy());
}



Walk::Walk(eng::Engine& engine, const WalkOptions& options) : engine_(engine), options_(options), finger_(engine) {
  finger_.onFrame = [this](double ms) {
    if (!options_.headless && ms < 1000.0 / 60)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1000.0 / 60 - ms));
  };
}

/// Until `done` holds for `settle` frames in a row (a popup that comes a moment after the board
/// must not cut into the first drag). `takeChoice`: at the level choice form take its first free
/// level (else close it). `why` tells what stood in the way when the screen does not come.
Outcome Walk::To(const std::function<bool()>& done, int settle, bool takeChoice, std::string* why) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  int held = 0;
  for (int frame = 0;; ++frame) {
    NoteLevelEntry();
    held = done() ? held + 1 : 0;
    if (held > settle) return Outcome::Ok;
    if (held == 0) {
      const Outcome o = Act(takeChoice, why);
      if (o != Outcome::Ok) return o;
    }
    // Frames are counted in game time and downloads in real time: give up only when both ran out.
    if (frame >= kWaitFrames && std::chrono::steady_clock::now() >= end) {
      *why = "the next screen did not come; open forms: " + OpenFormNames();
      return Outcome::Stuck;
    }
    if (frame >= kWaitFrames) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    finger_.Frame();
  }
}

/// The level the load form is preparing (0 when none is open).
int Walk::LoadingLevel() {
  VYQGameLoadForm* load = VYQGameLoadForm::Current();
  return load ? load->LevelData().Level : 0;
}

/// The first look at a load form for a level: was the level's clip already there?
void Walk::NoteLevelEntry() {
  const int level = LoadingLevel();
  if (level == enteringLevel_) return;
  enteringLevel_ = level;
  if (level <= 0 || fetchedAhead.count(level)) return;
  const VYQImageInfo* row = VYQGameLoadForm::Current()->LevelData().GetImageInfo();
  if (row && row->IsLocal != 1) fetchedAhead[level] = VYQVideoService::Instance()->HasDownloadedVideo(*row);
}

/// One look at the screen: taps the way on when a form waits for the player.
Outcome Walk::Act(bool takeChoice, std::string* why) {
  std::vector<UGuiForm*> open = OpenForms();
  std::map<const UGuiForm*, int> seen;
  for (UGuiForm* f : open) seen[f] = shown_.count(f) ? shown_[f] + 1 : 1;
  // A form that went away starts afresh when it opens again.
  for (auto& [f, frames] : shown_)
    if (!seen.count(f)) {
      sinceTap_.erase(f);
      taps_.erase(f);
      if (lastTapped_ == f) lastTapped_ = nullptr;
    }
  shown_ = seen;
  for (UGuiForm* f : open)
    if (auto* confirm = dynamic_cast<VYQConfirmForm*>(f)) {
      // The load form's retry-or-home dialog: the level's clip (or its layout) did not come.
      const std::string text = confirm->MessageText() ? confirm->MessageText()->text() : std::string();
      if (VYQGameLoadForm::Current()) {
        *why = "no media (the level load form shows its retry-or-home dialog: \"" + text + "\")";
        return Outcome::NoMedia;
      }
      *why = "a dialog asks \"" + text + "\"; open forms: " + OpenFormNames();
      return Outcome::Stuck;
    }
  // The load form covers the screen until the level (or home) is up: nothing to tap under it.
  if (VYQGameLoadForm::Current()) return Outcome::Ok;
  // Only the topmost form takes a touch (a passing tip aside): forms under it are covered.
  UGuiForm* top = nullptr;
  for (UGuiForm* f : open)
    if (!IsA<VYQMsgDialog>(f) && (!top || f->Depth() > top->Depth())) top = f;
  if (!top) return Outcome::Ok;
  if (auto* guide = dynamic_cast<VYQGuideForm*>(top)) {
    // The step is done by a touch inside its hole (which reaches the control beneath).
    eng::GameObject* target = guide->gameObject()->Find(guide->HasHole() ? "MaskNode/MaskHole" : "MaskNode/Image");
    return TapOn(top, target, "the guide step's target", why, /*needsButton=*/false);
  }
  if (top == LevelChoiceForm()) {
    if (!takeChoice) return TapOn(top, top->gameObject()->Find("ContentBase/ButtonClose"), "ButtonClose", why);
    // The first two cards are the free choices; a card's own button takes its level.
    for (int i = 1; i <= 4; ++i) {
      eng::GameObject* card = top->gameObject()->Find("ContentBase/Layout/LevelItem" + std::to_string(i));
      eng::GameObject* take = card ? card->Find("Button") : nullptr;
      if (!Tappable(take)) continue;
      if (Tappable(card->Find("ButtonAd")) || Tappable(card->Find("ButtonVip"))) continue;  // not free
      return TapOn(top, take, card->name() + "/Button", why);
    }
    if (shown_[top] < kWaitFrames) return Outcome::Ok;
    *why = "the level choice form offers no free level";
    return Outcome::Stuck;
  }
  if (IsA<VYQHomeForm>(top) || IsHomeTabBar(top)) {
    if (!HomeIdle()) return Outcome::Ok;
    VYQHomeForm* home = VYQHomeForm::Current();
    const Outcome o = TapOn(top, home->gameObject()->Find("Content/Center/BtnNodes/ButtonLevel"), "Play (ButtonLevel)", why);
    // Without a chosen level Play opens the level choice, which a form table may not have yet.
    if (o == Outcome::Stuck && !VYQLevelService::Instance()->HasCurrentLevel() &&
        !UIExtension::GetUIFormInfo(WinForms::kLevelChoiceForm))
      *why += " (no level is chosen, so Play opens the level choice form " +
              std::to_string(WinForms::kLevelChoiceForm) + ", which the form table does not have)";
    return o;
  }
  if (auto* game = dynamic_cast<VYQGameForm*>(top)) {
    // The board's own screen: only an armed prop waits for the player (to be put down).
    eng::GameObject* close = game->gameObject()->Find("Content/Bottom/PropTipNode/ButtonClose");
    if (VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && Tappable(close))
      return TapOn(top, close, "the armed prop's ButtonClose", why);
    return Outcome::Ok;
  }
  // A notice or a result: the player goes on by its continue, next, ok or close button.
  eng::GameObject* button = WayOn(top);
  if (button) return TapOn(top, button, button->name(), why);
  if (shown_[top] < kWaitFrames) return Outcome::Ok;
  *why = FormName(top) + " has no button that goes on (continue, next, ok, close, back or home)";
  return Outcome::Stuck;
}

/// Taps `button` of `form` once the form has settled, and again when the form stays; a form that
/// stays through every tap is stuck. A guide's hole is no button: the touch goes through it.
Outcome Walk::TapOn(UGuiForm* form, eng::GameObject* button, const std::string& what, std::string* why,
                    bool needsButton) {
  if (needsButton ? !Tappable(button) : !(button && button->activeInHierarchy())) {
    if (shown_[form] < kWaitFrames) return Outcome::Ok;
    *why = FormName(form) + ": " + what + " is not there to be tapped";
    return Outcome::Stuck;
  }
  int& since = sinceTap_[form];
  if (shown_[form] < kShownFrames || (lastTapped_ == form && ++since < kRetapFrames)) return Outcome::Ok;
  int& taps = taps_[form];
  if (lastTapped_ != form) taps = 0;
  if (++taps > kMaxTaps) {
    *why = FormName(form) + " stays after " + std::to_string(kMaxTaps) + " taps on " + what +
           "; open forms: " + OpenFormNames();
    return Outcome::Stuck;
  }
  if (!options_.shots.empty() && engine_.graphics()) {
    char name[48];
    std::snprintf(name, sizeof name, "/tap_%03d_", tapCount_);
    engine_.graphics()->SaveScreenshot(options_.shots + name + FormName(form) + ".png");
  }
  if (options_.logTaps) std::fprintf(stderr, "playtest: tap %s: %s\n", FormName(form).c_str(), what.c_str());
  ++tapCount_;
  lastTapped_ = form;
  since = 0;
  finger_.Tap(button);
  return Outcome::Ok;
}

}  // namespace playtest
