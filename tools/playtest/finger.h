// The scripted finger of playtest and the memory benchmark: what it does on the screen goes to the
// engine as input-script lines (docs/input-script.md) for the next frame, so the game sees real
// pointer events through its own frame loop. It plays the solver's drags on the board the game
// shows and taps UI objects in their middle.
//
//   playtest::Finger finger(engine);
//   finger.Drag(rules, plan.boards[i], plan.moves[i], &why);   // one solver move
//   finger.Tap(button);                                        // down, a frame, up, a frame
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/math/math.h"
#include "tools/model/rules.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng
class VYQBlock;

namespace playtest {

/// The last part of a slash path ("Blocks/Red_1" -> "Red_1"): how layout pieces are named in play.
std::string Leaf(const std::string& path);
/// The blocks on the board the game shows that are still in play, by object name.
std::map<std::string, VYQBlock*> LiveBlocks();
/// The level was won or lost.
bool LevelOver();

class Finger {
 public:
  explicit Finger(eng::Engine& engine) : engine_(engine) {}

  /// Called after every frame with the wall time of its tick, in milliseconds.
  std::function<void(double ms)> onFrame;
  /// Keep every line played (recorded()), numbered with its frame: a replayable input script.
  bool record = false;
  /// Recorded frames count from this engine frame: the level's landing, as `sorvane --level N
  /// --input FILE` counts them.
  int frameBase = 0;

  /// Feeds the lines said since the last frame to the engine for the next frame, then ticks once.
  void Frame();
  /// "down", "move" or "up" at a script point (top-left origin) on the next frame.
  void Say(const char* action, eng::Vector2 script);
  /// A tap on the middle of a UI object, through the event system as a finger gives it.
  void Tap(eng::GameObject* go);
  /// Plays one solver move: press on the block's top face, follow the move's legs, push past the
  /// door for an exit, let go, and wait for the board to settle. False, with the reason in `why`,
  /// when the block is not there or the door did not take it.
  bool Drag(const lvl::Rules& rules, const lvl::State& before, const lvl::Move& m, std::string* why);

  /// The script point (top-left origin) where a world point shows on the main camera.
  eng::Vector2 ToScript(eng::Vector3 world) const;
  /// What the blocks follow: the ray under a script point met with the board plane z = 0.
  eng::Vector3 BoardPointUnder(eng::Vector2 script) const;
  /// Every line played so far (with `record`).
  const std::string& recorded() const { return recorded_; }

 private:
  eng::Engine& engine_;
  std::string pending_;   // script lines for the next frame
  std::string recorded_;  // every line played
};

}  // namespace playtest
