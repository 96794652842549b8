/*
 * Collects typed text in one process-wide state that is shared by nested Begin and End calls. An
 * SDL event watch or Inject appends to the buffer, and Take hands it over and empties it.
 */
#include "engine/ui/controls/text_input.h"

#include <SDL2/SDL.h>

namespace eng {

namespace {
struct State {
  std::string typed;
  int depth = 0;
  bool watching = false;
  int keyboards = 0;
};
State& S() {
  static State s;
  return s;
}

// Runs when SDL queues an event (on the thread that pumps events: the main thread).
int Watch(void*, SDL_Event* e) {
  if (e->type == SDL_TEXTINPUT && S().depth > 0) S().typed += e->text.text;
  return 0;
}
}  // namespace

namespace TextInput {
void Begin() {
  State& s = S();
  if (s.depth++ > 0) return;
  // Without SDL video no watch is installed, but the depth still counts, so active and Inject keep
  // working.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_AddEventWatch(Watch, nullptr);
    s.watching = true;
    SDL_StartTextInput();
  }
}

void End() {
  State& s = S();
  // An unmatched End is ignored, and only the outermost one stops input and drops text not yet
  // taken.
  if (s.depth == 0 || --s.depth > 0) return;
  if (s.watching) {
    SDL_DelEventWatch(Watch, nullptr);
    s.watching = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  }
  s.typed.clear();
}

bool active() { return S().depth > 0; }

void Inject(const std::string& utf8) { S().typed += utf8; }

std::string Take() {
  std::string out;
  out.swap(S().typed);
  return out;
}

void Reset() {
  State& s = S();
  if (s.watching) SDL_DelEventWatch(Watch, nullptr);
  s = State();
}
}  // namespace TextInput

bool ScreenKeyboard::visible() { return S().keyboards > 0; }

void ScreenKeyboard::Open() {
  // The per-object flag makes each keyboard count once, however often Open is called.
  if (active_) return;
  active_ = true;
  ++S().keyboards;
}

void ScreenKeyboard::Close() {
  if (!active_) return;
  active_ = false;
  --S().keyboards;
}

}  // namespace eng
