// Text typed on the keyboard (SDL text input events) and the on-screen keyboard flag.
//
// An input field that takes focus calls Begin: SDL starts text input (on a phone this raises the
// on-screen keyboard) and typed text is collected until End. Tests and scripts type with Inject.
#pragma once

#include <string>

namespace eng {

namespace TextInput {
/// Starts collecting typed text (nested calls are counted).
void Begin();
void End();
bool active();
/// Adds text as if it had been typed (UTF-8).
void Inject(const std::string& utf8);
/// Text typed since the last call (UTF-8), emptied by the call.
std::string Take();
/// Drops typed text and the nesting count (engine shutdown, tests).
void Reset();
}  // namespace TextInput

/// The on-screen keyboard of an input field being edited.
class ScreenKeyboard {
 public:
  /// True while some input field holds the keyboard open.
  static bool visible();
  bool active() const { return active_; }

 private:
  friend class InputField;
  void Open();
  void Close();
  bool active_ = false;
};

}  // namespace eng
