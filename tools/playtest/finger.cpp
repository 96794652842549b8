/*
 * Plays a scripted finger: Say queues lines, Frame stamps them with the coming frame's number,
 * hands them to the engine and ticks it. Tap and Drag are built on these two, so a queued line
 * reaches the game only when a Frame follows. Drag plans in world units on the board plane and
 * turns each finger position into a script point through the main camera, watching the block to
 * decide when to go on. Script points count y from the top and screen points from the bottom,
 * hence the flips by the device height.
 */
#include "tools/playtest/finger.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_jgame_service.h"
#include "tools/model/timing.h"

namespace playtest {

namespace timing = lvl::timing;

std::string Leaf(const std::string& path) {
  const size_t s = path.rfind('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

// Without a board the map is empty, and of two blocks with the same name the later one stays. The
// pointers are borrowed from the board, so Drag fetches a new map after its legs.
std::map<std::string, VYQBlock*> LiveBlocks() {
  std::map<std::string, VYQBlock*> out;
  if (VYQMapEntity* board = VYQMapEntity::Current())
    for (VYQBlockInt* bi : board->Blocks())
      if (auto* b = dynamic_cast<VYQBlock*>(bi); b && !b->IsBroken()) out[b->gameObject()->name()] = b;
  return out;
}

bool LevelOver() {
  const GameEnumStatus s = VYQJGameService::Instance()->Status();
  return s == GameEnumStatus::GameWin || s == GameEnumStatus::GameLose;
}

void Finger::Frame() {
  // The tick below runs the frame after the current count. With frameCount 499 and frameBase 400,
  // a line goes to the engine as frame 500 and into the recording as 100.
  const int next = eng::Time::frameCount() + 1;
  if (!pending_.empty()) {
    std::string text, kept;
    std::istringstream in(pending_);
    std::string line;
    while (std::getline(in, line)) {
      text += std::to_string(next) + " " + line + "\n";
      kept += std::to_string(next - frameBase) + " " + line + "\n";
    }
    if (record) recorded_ += kept;
    auto script = std::make_unique<eng::InputScript>();
    std::string error;
    if (!script->LoadText(text, float(eng::Device::height()), &error)) eng::Log::Error("finger: " + error);
    engine_.SetInputScript(std::move(script));
    pending_.clear();
  }
  // The clock starts after the script is built, so onFrame gets the cost of the tick alone.
  const auto t0 = std::chrono::steady_clock::now();
  engine_.Tick();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (onFrame) onFrame(ms);
}

void Finger::Say(const char* action, eng::Vector2 s) {
  char line[96];
  // The newline ends the line for getline in Frame, which lets several actions share one frame.
  std::snprintf(line, sizeof line, "%s %d %d\n", action, int(std::lround(s.x)), int(std::lround(s.y)));
  pending_ += line;
}

void Finger::Tap(eng::GameObject* go) {
  auto* rt = go ? go->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt) return;
  const eng::Vector2 s = eng::RectTransformUtility::ScreenCenter(rt);
  const eng::Vector2 script{s.x, float(eng::Device::height()) - s.y};
  Say("down", script);
  // The press gets a frame of its own, so down and up fall on different frames.
  Frame();
  Say("up", script);
  Frame();
}

eng::Vector2 Finger::ToScript(eng::Vector3 world) const {
  eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(world);
  return {s.x, float(eng::Device::height()) - s.y};
}

eng::Vector3 Finger::BoardPointUnder(eng::Vector2 script) const {
  eng::Ray ray = eng::Camera::main()->ScreenPointToRay({script.x, float(eng::Device::height()) - script.y, 0});
  // A ray almost parallel to the board has no usable meeting point, and the division below would
  // blow up.
  if (std::fabs(ray.direction.z) < 1e-4f) return {};
  // Solves origin.z + t * direction.z = 0: origin.z -10 and direction.z 0.5 give t = 20.
  return ray.GetPoint(-ray.origin.z / ray.direction.z);
}

bool Finger::Drag(const lvl::Rules& rules, const lvl::State& before, const lvl::Move& m, std::string* why) {
  const std::vector<int> carried = rules.Carried(before, m);
  // A move without a slot of its own is held by the first carried block, so the carried list must
  // not be empty then.
  const int handle = m.slot >= 0 ? m.slot : carried.front();
  std::map<std::string, VYQBlock*> live = LiveBlocks();
  auto it = live.find(Leaf(rules.slots()[size_t(handle)].name));
  if (it == live.end() || it->second->colliderBlocks.empty() || !it->second->colliderBlocks.front()) {
    if (why) *why = rules.slots()[size_t(handle)].name + " is not on the board to be picked up";
    return false;
  }
  VYQBlock* block = it->second;
  const eng::Vector3 start = block->transform()->position();
  // Press where the player sees the cell: on the block's top face.
  const eng::Vector3 cell = block->colliderBlocks.front()->transform()->position();
  const eng::Vector2 press = ToScript({cell.x, cell.y, -BoardLook::kBlockHeight});
  // The top face lies off the plane z = 0, so the ray through the press meets that plane
  // elsewhere. Measuring offsets from this meeting point makes offset (0, 0) map back to the press
  // itself, and the drag starts without a jump.
  const eng::Vector3 grip = BoardPointUnder(press);
  auto fingerAt = [&](eng::Vector2 offset) { return ToScript({grip.x + offset.x, grip.y + offset.y, 0}); };
  auto blockAt = [&](eng::Vector2 offset) {
    const eng::Vector3 p = block->transform()->position();
    return std::hypot(p.x - (start.x + offset.x), p.y - (start.y + offset.y));
  };
  Say("down", press);
  for (int i = 0; i < timing::kPress; ++i) Frame();
  eng::Vector2 at{0, 0};
  // Interpolates from `at`, which it reads but does not advance; the caller moves it on
  // afterwards. Counting from 1 to steps skips the point already held and ends exactly on the
  // target.
  auto leg = [&](eng::Vector2 to, float len) {
    const int steps = timing::LegFrames(len);
    for (int i = 1; i <= steps; ++i) {
      const float t = float(i) / float(steps);
      Say("move", fingerAt({at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t}));
      Frame();
    }
  };
  const std::vector<lvl::Cell> corners = m.Corners();
  for (size_t k = 1; k < corners.size(); ++k) {
    // A cell is 2 world units wide and corners are offsets from the start, so corner (3, 0) means
    // 6 units along x. Corner 0 is skipped by the loop.
    const eng::Vector2 to{2.0f * float(corners[k].x), 2.0f * float(corners[k].y)};
    leg(to, std::hypot(to.x - at.x, to.y - at.y));
    at = to;
    // Lets the block catch up to within 0.02 units before the finger turns the corner, for at most
    // kSettle frames.
    for (int i = 0; i < timing::kSettle && blockAt(at) > 0.02f && !block->IsBroken(); ++i) Frame();
  }
  if (!m.exits()) {
    Say("up", fingerAt(at));
    Frame();
    // Starts at 1 because the frame that delivered the release counts as the first.
    for (int i = 1; i < timing::kAfterRest && !LevelOver(); ++i) Frame();
    return true;
  }
  const lvl::Cell step = lvl::Step(rules.level().doors[size_t(m.exitDoor)].dir);
  const eng::Vector2 past{at.x + float(step.x) * timing::kPushPast, at.y + float(step.y) * timing::kPushPast};
  leg(past, timing::kPushPast);
  // The block that should leave may be another member of a group than the one held.
  std::map<std::string, VYQBlock*> liveExit = LiveBlocks();
  VYQBlock* leaving = nullptr;
  // A block no longer among the live ones leaves this null, which counts as taken below.
  if (auto e = liveExit.find(Leaf(rules.slots()[size_t(m.exitSlot)].name)); e != liveExit.end()) leaving = e->second;
  for (int i = 0; i < timing::kExitTakeMax && leaving && !leaving->IsBroken(); ++i) Frame();
  const bool taken = !leaving || leaving->IsBroken();
  // The finger stays down while the door is awaited, and is lifted before the failure return too,
  // so no press carries over into the next move.
  Say("up", fingerAt(past));
  Frame();
  if (!taken) {
    if (why)
      *why = rules.slots()[size_t(m.exitSlot)].name + " was pushed into " +
             rules.level().doors[size_t(m.exitDoor)].name + " but the door did not take it";
    return false;
  }
  for (int i = 1; i < timing::kAfterExit && !LevelOver(); ++i) Frame();
  return true;
}

}  // namespace playtest
