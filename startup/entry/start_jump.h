// The jumps of the start (--level N, --form ID): the start scene is the one a player's start builds
// and the chain runs as always; only the main procedure's first screen is replaced, by the level
// load form of level N (played on map N with the player's own level record) or by one form.
// Nothing is made for a jump that a player's start lacks.
//
//   StartSceneOptions start;
//   start.level = 4;                       // or start.form = 10002
//   StartScene scene = BuildStartScene(start);
//   ... frames ...  scene.jump->landed()   // the board is ready and the load form gone
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/component.h"

namespace game {

/// Enters level play at level N as the player's own (VYQLevelService::ReachLevel: a level ahead
/// becomes the current one, a passed one is replayed), on map N, through the level load form; its
/// win is recorded as any other. False when there is no such map.
bool EnterLevel(int level);
/// Level play gave up on the map it was asked for (its layout was refused or missing).
bool MapLevelFailed();
/// Opens a form by id. The UI layer's two dialogs open with sample content, so they show what a
/// player sees; any other form opens without user data. False when it was not opened.
bool OpenFormById(int formId);

}  // namespace game

class StartJump : public eng::Component {
  ENG_COMPONENT(StartJump)
 public:
  enum class State { None, Waiting, Entered, Landed, Failed };

  /// The level (and map, a MapLevelInfo id) to play, or -1.
  int level = -1;
  /// The form to open, or -1 (used when no level is asked).
  int form = -1;
  /// Called once when the jump lands (the level's board is ready and its load form gone, or the
  /// form is open); the frame it is called in counts as the jump's frame 0.
  std::function<void()> onLanded;

  /// The jump of the current start scene (null without one).
  static StartJump* Current() { return s_current.get(); }
  /// The main procedure asks in place of its first screen: true when a jump was asked and has
  /// taken the first screen's place (also when it failed, logged).
  static bool TakeFirstScreen();

  bool asked() const { return level >= 0 || form >= 0; }
  State state() const { return state_; }
  bool landed() const { return state_ == State::Landed; }
  bool failed() const { return state_ == State::Failed; }
  /// The engine's frame count when it landed (0 before).
  int landedFrame() const { return landedFrame_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool Jump();
  void Land();

  State state_ = State::None;
  int landedFrame_ = 0;
  static inline eng::Ref<StartJump> s_current;
};
