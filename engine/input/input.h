// Pointer input: the mouse and touches read as pointers with phases; scripted and injected events.
//
// Screen coordinates are pixels of the logical frame (1080x1920 by default) with the origin at the
// bottom-left, y up. Scripts and screenshots use top-left pixels; InputScript converts.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/math/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  Vector2 rawPosition;
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0;
  int tapCount = 1;
};

enum class PointerAction { Down, Move, Up, Cancel };

struct PointerEvent {
  PointerAction action = PointerAction::Down;
  Vector2 position;  // screen, y up
  int finger = 0;
};

class Input {
 public:
  /// Button 0 is the primary pointer (left mouse or the first finger).
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);
  static bool touchSupported() { return true; }
  static bool multiTouchEnabled();
  static void set_multiTouchEnabled(bool on);

  /// Keys by SDL keycode (the phone's back button arrives as SDLK_AC_BACK / SDLK_ESCAPE).
  static bool GetKeyDown(SDL_Keycode key);
  static bool GetKey(SDL_Keycode key);
  static bool GetKeyUp(SDL_Keycode key);
  static bool anyKeyDown();

  /// Queues a pointer event; it takes effect at the next frame's input step.
  static void Inject(const PointerEvent& e);
  static void InjectKey(SDL_Keycode key, bool down);

  // Engine side.
  static void HandleSdlEvent(const SDL_Event& e, float logicalW, float logicalH);
  static void BeginFrame(float dt);
  static void Reset();
};

/// Timed pointer events read from a file (see docs/input-script.md).
struct ScriptedEvent {
  int frame = 0;
  enum class Kind { Pointer, Key, Quit, Screenshot } kind = Kind::Pointer;
  PointerEvent pointer;
  SDL_Keycode key = 0;
  bool keyDown = true;
  std::string arg;
};

class InputScript {
 public:
  /// Parses a script; false with a message on the first bad line. `screenHeight` flips y.
  bool LoadFile(const std::string& path, float screenHeight, std::string* error);
  bool LoadText(const std::string& text, float screenHeight, std::string* error);
  /// Events due at `frame` (each returned once, in file order).
  std::vector<ScriptedEvent> TakeDue(int frame);
  bool finished() const { return next_ >= events_.size(); }
  int lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
  const std::vector<ScriptedEvent>& events() const { return events_; }
  /// Moves every event `frames` later: a script that counts from a later start.
  void Shift(int frames) {
    for (ScriptedEvent& e : events_) e.frame += frames;
  }

 private:
  std::vector<ScriptedEvent> events_;
  size_t next_ = 0;
};

}  // namespace eng
