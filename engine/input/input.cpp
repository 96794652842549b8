/*
 * Collects pointer, key, wheel and button events as they arrive and turns them into per-frame
 * state in BeginFrame. Events from SDL and from Inject share the same queues, and the getters read
 * only what the last BeginFrame settled, apart from the hover position and the multi-touch switch,
 * which change at once. All of this lives in one static state object without locking. InputScript
 * is separate: it parses timed events from text, sorts them by frame and hands each out once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <limits>
#include <sstream>
#include <unordered_map>

namespace eng {

namespace {
// One pressed pointer. It stays in the list for the whole frame in which it ends, so that the last
// phase can be read, and is removed at the start of the next.
struct Finger {
  int id = 0;
  Vector2 pos, prevPos;
  TouchPhase phase = TouchPhase::Began;
  float age = 0;
};

struct KeyEvent {
  SDL_Keycode key;
  bool down;
};

// The queues and pending fields fill between frames; BeginFrame drains them into the rest. Fingers
// are kept in press order, and the front one is the primary pointer behind button 0.
struct InputState {
  std::vector<PointerEvent> queue;
  std::vector<KeyEvent> keyQueue;
  std::vector<Finger> fingers;
  bool multiTouch = true;
  Vector2 hover;
  Vector2 scroll, pendingScroll;
  // Indexed by button number. Slot 0 stays unused because the left button travels as finger 0
  // through the pointer queue.
  bool extraDown[3] = {}, extraDownFrame[3] = {}, extraUpFrame[3] = {};
  std::vector<int> pendingExtra;  // +b down, -(b+1) up
  bool primaryDownFrame = false, primaryUpFrame = false, primaryHeld = false;
  std::set<SDL_Keycode> keys, keysDown, keysUp;
  std::unordered_map<SDL_FingerID, int> sdlFingers;
};

InputState& S() {
  static InputState s;
  return s;
}

Finger* FindFinger(int id) {
  for (auto& f : S().fingers)
    if (f.id == id) return &f;
  return nullptr;
}

// Gives each SDL finger the smallest free id: with 0 and 2 taken, the next press gets 1. Only a
// press may create an entry; for other events an unknown finger yields -1.
int MapSdlFinger(SDL_FingerID fid, bool create) {
  auto& m = S().sdlFingers;
  auto it = m.find(fid);
  if (it != m.end()) return it->second;
  if (!create) return -1;
  int id = 0;
  std::set<int> used;
  for (auto& [k, v] : m) used.insert(v);
  while (used.count(id)) ++id;
  m[fid] = id;
  return id;
}
}  // namespace

bool Input::GetMouseButtonDown(int b) {
  if (b == 0) return S().primaryDownFrame;
  // The range test comes first, so a button outside 1 and 2 reads as false instead of indexing
  // past the array.
  return b > 0 && b < 3 && S().extraDownFrame[b];
}
bool Input::GetMouseButton(int b) {
  if (b == 0) return S().primaryHeld;
  return b > 0 && b < 3 && S().extraDown[b];
}
bool Input::GetMouseButtonUp(int b) {
  if (b == 0) return S().primaryUpFrame;
  return b > 0 && b < 3 && S().extraUpFrame[b];
}

Vector3 Input::mousePosition() {
  auto& s = S();
  // A pressed finger wins over the hover position, so injected and touch presses move the reported
  // pointer too.
  if (!s.fingers.empty()) return Vector3(s.fingers.front().pos);
  return Vector3(s.hover);
}

Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return int(S().fingers.size()); }

Touch Input::GetTouch(int index) {
  Touch t;
  auto& s = S();
  // An index out of range gives a default Touch, whose phase is Began, so check touchCount()
  // first.
  if (index < 0 || index >= int(s.fingers.size())) return t;
  const Finger& f = s.fingers[index];
  t.fingerId = f.id;
  t.position = f.pos;
  t.rawPosition = f.pos;
  // A new press has no earlier position to compare with, so its delta is zero.
  t.deltaPosition = f.phase == TouchPhase::Began ? Vector2() : f.pos - f.prevPos;
  t.phase = f.phase;
  t.deltaTime = f.age;
  return t;
}

bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::set_multiTouchEnabled(bool on) { S().multiTouch = on; }

bool Input::GetKeyDown(SDL_Keycode k) { return S().keysDown.count(k) > 0; }
bool Input::GetKey(SDL_Keycode k) { return S().keys.count(k) > 0; }
bool Input::GetKeyUp(SDL_Keycode k) { return S().keysUp.count(k) > 0; }
bool Input::anyKeyDown() { return !S().keysDown.empty() || S().primaryDownFrame; }

// Only queues the event. Order of arrival is kept, which BeginFrame relies on to pair presses with
// releases.
void Input::Inject(const PointerEvent& e) { S().queue.push_back(e); }
void Input::InjectKey(SDL_Keycode key, bool down) { S().keyQueue.push_back({key, down}); }

void Input::HandleSdlEvent(const SDL_Event& e, float w, float h) {
  auto& s = S();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch events carry it
      // SDL counts y from the top, so it is flipped: with a height of 1920, y 100 becomes 1820.
      Vector2 p(float(e.button.x), h - float(e.button.y));
      s.hover = p;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        s.queue.push_back({down ? PointerAction::Down : PointerAction::Up, p, 0});
      } else {
        int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : (e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1);
        // Releases are stored as -(b + 1), so button 1 gives 1 when pressed and -2 when released.
        if (b > 0) s.pendingExtra.push_back(down ? b : -(b + 1));
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p(float(e.motion.x), h - float(e.motion.y));
      s.hover = p;
      // Moves without the left button update only the hover position; as pointer moves they would
      // find no pressed finger.
      if (e.motion.state & SDL_BUTTON_LMASK) s.queue.push_back({PointerAction::Move, p, 0});
      break;
    }
    case SDL_MOUSEWHEEL:
      s.pendingScroll += Vector2(float(e.wheel.x), float(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touch positions as fractions of the window, so they are scaled first: y 0.25 at
      // height 1920 becomes 1920 - 480 = 1440.
      Vector2 p(e.tfinger.x * w, h - e.tfinger.y * h);
      int id = MapSdlFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                        : e.type == SDL_FINGERUP ? PointerAction::Up
                                                 : PointerAction::Move;
      // The id was already looked up, so the entry can go now. That frees the id for a new press
      // even before this release has been processed.
      if (e.type == SDL_FINGERUP) s.sdlFingers.erase(e.tfinger.fingerId);
      s.queue.push_back({a, p, id});
      break;
    }
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so holding a key does not queue more presses.
      if (!e.key.repeat) s.keyQueue.push_back({e.key.keysym.sym, true});
      break;
    case SDL_KEYUP:
      s.keyQueue.push_back({e.key.keysym.sym, false});
      break;
    default:
      break;
  }
}

// Call once per frame, after that frame's events are queued. It ages the old fingers first, then
// applies events, then derives the button 0 flags from the result, so these steps must keep their
// order.
void Input::BeginFrame(float dt) {
  auto& s = S();
  // Touches that ended last frame are gone now.
  std::erase_if(s.fingers, [](const Finger& f) {
    return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
  });
  for (auto& f : s.fingers) {
    f.prevPos = f.pos;
    // Assumed until an event says otherwise. This also ends Began after one frame, which lets a
    // held-back release go through.
    f.phase = TouchPhase::Stationary;
    f.age += dt;
  }
  std::vector<PointerEvent> carry;
  std::set<int> blocked;  // fingers whose remaining events wait for the next frame
  for (const PointerEvent& e : s.queue) {
    // Once one event of a finger is held back, its later ones must wait too, or they would
    // overtake it.
    if (blocked.count(e.finger)) {
      carry.push_back(e);
      continue;
    }
    Finger* f = FindFinger(e.finger);
    switch (e.action) {
      case PointerAction::Down:
        if (f) {  // a second press without release: treat as move
          f->pos = e.position;
          // Began is kept even if the finger also moves in this frame, so the press is still
          // reported.
          if (f->phase != TouchPhase::Began) f->phase = TouchPhase::Moved;
          break;
        }
        // With multi-touch off, a second finger is never added, so its later moves and releases
        // find nothing and are ignored.
        if (!s.multiTouch && !s.fingers.empty()) break;
        s.fingers.push_back({e.finger, e.position, e.position, TouchPhase::Began, 0});
        break;
      case PointerAction::Move:
        if (!f) break;
        f->pos = e.position;
        if (f->phase != TouchPhase::Began) f->phase = TouchPhase::Moved;
        break;
      case PointerAction::Up:
      case PointerAction::Cancel:
        if (!f) break;
        // A quick tap takes several frames: Down and Up queued together give Began in frame 1,
        // Ended in frame 2, and removal in frame 3.
        if (f->phase == TouchPhase::Began) {
          // Pressed in this frame: let the press be seen, release next frame.
          carry.push_back(e);
          blocked.insert(e.finger);
          break;
        }
        f->pos = e.position;
        f->phase = e.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        // A new press with the same id waits for the next frame, when the ended finger is gone.
        // Applied now, it would count as a move of that finger.
        blocked.insert(e.finger);
        break;
    }
  }
  // Held-back events become the start of the new queue, ahead of whatever arrives before the next
  // frame.
  s.queue.swap(carry);

  bool wasHeld = s.primaryHeld;
  const Finger* primary = s.fingers.empty() ? nullptr : &s.fingers.front();
  s.primaryDownFrame = primary && primary->phase == TouchPhase::Began;
  s.primaryUpFrame = primary && (primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled);
  s.primaryHeld = primary && !s.primaryUpFrame;
  if (!primary && wasHeld) s.primaryUpFrame = true;  // finger list emptied by a cancel

  for (int b = 0; b < 3; ++b) s.extraDownFrame[b] = s.extraUpFrame[b] = false;
  // Nothing is held back here, unlike with fingers: a press and release in one frame set both edge
  // flags and leave the button up.
  for (int v : s.pendingExtra) {
    if (v > 0) {
      s.extraDown[v] = true;
      s.extraDownFrame[v] = true;
    } else {
      int b = -v - 1;
      s.extraDown[b] = false;
      s.extraUpFrame[b] = true;
    }
  }
  s.pendingExtra.clear();
  // The wheel steps gathered since the last frame are shown for one frame, then start again from
  // zero.
  s.scroll = s.pendingScroll;
  s.pendingScroll = {};

  s.keysDown.clear();
  s.keysUp.clear();
  for (auto& k : s.keyQueue) {
    if (k.down) {
      // A press counts as new only if the key was not already down. A down and up in the same
      // frame appear in both edge sets, though the key does not remain held.
      if (!s.keys.count(k.key)) s.keysDown.insert(k.key);
      s.keys.insert(k.key);
    } else {
      s.keys.erase(k.key);
      s.keysUp.insert(k.key);
    }
  }
  s.keyQueue.clear();
}

void Input::Reset() {
  // Multi-touch is a setting rather than input, so it survives; queued events, fingers and held
  // keys are all dropped.
  bool mt = S().multiTouch;
  S() = InputState();
  S().multiTouch = mt;
}

// ---- scripts ------------------------------------------------------------------------------------

bool InputScript::LoadFile(const std::string& path, float screenHeight, std::string* error) {
  // If the file cannot be opened, events loaded earlier stay as they were; a parse error in
  // LoadText clears them.
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open input script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), screenHeight, error);
}

bool InputScript::LoadText(const std::string& text, float screenHeight, std::string* error) {
  events_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Captures the line counter by reference, so the message names the line being read. Clearing the
  // list means a bad script leaves no half-loaded events.
  auto fail = [&](const std::string& why) {
    if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
    events_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    auto hash = line.find('#');
    // The comment is cut before parsing, so a # cannot be part of a name or argument.
    if (hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream ls(line);
    std::string frameText, action;
    if (!(ls >> frameText)) continue;  // blank
    if (!(ls >> action)) return fail("missing action");
    ScriptedEvent ev;
    try {
      size_t used = 0;
      // stoi stops at the first non-digit and reports how far it got, so "12abc" is caught by the
      // length test. Text without a number, or one too large for int, throws and lands in the
      // catch.
      ev.frame = std::stoi(frameText, &used);
      // The last frame is kept free: a key tap releases one frame after its press.
      if (used != frameText.size() || ev.frame < 0 || ev.frame == std::numeric_limits<int>::max())
        return fail("bad frame number '" + frameText + "'");
    } catch (...) {
      return fail("bad frame number '" + frameText + "'");
    }
    if (action == "down" || action == "move" || action == "up" || action == "cancel") {
      float x, y;
      if (!(ls >> x >> y)) return fail("expected x y");
      int finger = 0;
      // The finger is optional: a failed read stores 0, the primary pointer.
      ls >> finger;
      ev.kind = ScriptedEvent::Kind::Pointer;
      ev.pointer.action = action == "down"   ? PointerAction::Down
                          : action == "move" ? PointerAction::Move
                          : action == "up"   ? PointerAction::Up
                                             : PointerAction::Cancel;
      ev.pointer.position = {x, screenHeight - y};
      ev.pointer.finger = finger;
    } else if (action == "key" || action == "keydown" || action == "keyup") {
      std::string name;
      if (!(ls >> name)) return fail("expected a key name");
      SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
      if (k == SDLK_UNKNOWN) return fail("unknown key '" + name + "'");
      ev.kind = ScriptedEvent::Kind::Key;
      ev.key = k;
      ev.keyDown = action != "keyup";
      if (action == "key") {
        // A tap: down now, up one frame later.
        events_.push_back(ev);
        ev.frame += 1;
        ev.keyDown = false;
      }
    } else if (action == "quit") {
      ev.kind = ScriptedEvent::Kind::Quit;
    } else if (action == "screenshot") {
      if (!(ls >> ev.arg)) return fail("expected a file name");
      ev.kind = ScriptedEvent::Kind::Screenshot;
    } else {
      return fail("unknown action '" + action + "'");
    }
    events_.push_back(ev);
  }
  // TakeDue needs ascending frames, and a tap's release may precede an earlier event: frames 10,
  // 11, 10 become 10, 10, 11. A stable sort keeps file order within a frame, so a down stays ahead
  // of its up.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return true;
}

std::vector<ScriptedEvent> InputScript::TakeDue(int frame) {
  // Takes everything up to and including the frame, so skipped frames lose nothing. With events at
  // 3, 5 and 9, asking for 5 gives the first two, and asking again gives none.
  std::vector<ScriptedEvent> out;
  while (next_ < events_.size() && events_[next_].frame <= frame) out.push_back(events_[next_++]);
  return out;
}

}  // namespace eng
