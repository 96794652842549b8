// How a scripted player goes on through the forms the game opens: playtest --from-home and
// month-of-play share it. Walk frames the game on and taps the way a player goes on (Play on an
// idle home form, the first free card of the level choice, a guide's hole, a result form's
// continue, next, ok or close) until a wanted screen shows; the helpers around it read the open
// forms.
//
//   playtest::Walk walk(engine, {headless, shots});
//   if (walk.To(playtest::BoardReady, 120, true, &why) != playtest::Outcome::Ok) ...
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/playtest/finger.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng
namespace fw {
class UIComponent;
}
class UGuiForm;

namespace playtest {

fw::UIComponent* UI();
/// The open forms (their logic), in the UI module's order.
std::vector<UGuiForm*> OpenForms();
/// A form's object name without "(Clone)"; "?" for none.
std::string FormName(const UGuiForm* form);
/// The names of the open forms, comma separated ("none").
std::string OpenFormNames();
/// The topmost open form, a passing tip aside (null when none).
UGuiForm* TopForm();
bool Tappable(eng::GameObject* go);
/// The first tappable button under `root` (depth first) whose name, in lower case without '_', is
/// `plain`.
eng::GameObject* FindButton(eng::GameObject* root, const std::string& plain);
/// The button a player leaves a result or notice form by: the one that goes on, else the one that
/// closes it (or goes back), else the one home.
eng::GameObject* WayOn(UGuiForm* form);
/// The form the game shows after a won level.
bool WinFormOpen();
/// The home screen's tab bar, which opens with the home form and stays over it.
bool IsHomeTabBar(const UGuiForm* f);
/// The home form is up with nothing over it but its tab bar: its Play can be tapped.
bool HomeIdle();
/// A level's board is up and waiting for its first touch, with nothing over it.
bool BoardReady();

/// Ok: the wanted screen came (Walk::To), or nothing stands in the way yet (Walk::Act).
enum class Outcome { Ok, NoMedia, Stuck };

struct WalkOptions {
  bool headless = false;  // as fast as it goes; a window shows the play at 60 frames a second
  std::string shots;      // folder of a picture before each tap ("" none)
  bool logTaps = true;    // each tap named on stderr
};

/// Frames the game on, tapping the way a player goes on through the forms that open, until a
/// wanted screen shows.
class Walk {
 public:
  Walk(eng::Engine& engine, const WalkOptions& options);

  /// Until `done` holds for `settle` frames in a row (a popup that comes a moment after the board
  /// must not cut into the first drag). `takeChoice`: at the level choice form take its first free
  /// level (else close it). `why` tells what stood in the way when the screen does not come.
  Outcome To(const std::function<bool()>& done, int settle, bool takeChoice, std::string* why);

  /// Levels whose clip is downloaded (not shipped) by whether it was on disk when the load form
  /// opened for them: the preload queue fetches what the level choices offer ahead of the player.
  std::map<int, bool> fetchedAhead;

  /// The level the load form is preparing (0 when none is open).
  static int LoadingLevel();

  Finger& finger() { return finger_; }

 private:
  void NoteLevelEntry();
  Outcome Act(bool takeChoice, std::string* why);
  Outcome TapOn(UGuiForm* form, eng::GameObject* button, const std::string& what, std::string* why,
                bool needsButton = true);

  static constexpr int kWaitFrames = 3600;  // one minute of game time
  static constexpr int kWaitSeconds = 60;
  static constexpr int kShownFrames = 30;   // a form's opening has settled
  static constexpr int kRetapFrames = 90;   // a tap that did nothing is tried again
  static constexpr int kMaxTaps = 4;

  eng::Engine& engine_;
  WalkOptions options_;
  Finger finger_;
  std::map<const UGuiForm*, int> shown_;  // frames each open form has been seen open
  std::map<const UGuiForm*, int> sinceTap_, taps_;
  const UGuiForm* lastTapped_ = nullptr;
  int tapCount_ = 0;
  int enteringLevel_ = 0;
};

}  // namespace playtest
