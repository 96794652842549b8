// Developer aids, run by hand with --gtest_also_run_disabled_tests: screen points of every piece
// of the shipped levels (for writing their input scripts) and a picture of each board.
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"

namespace playtest {
namespace {

// Both script tools and the picture tool start levels 1 to 8 through the fixture and quit each one
// before the next. A failed start ends the whole tool there, but files written for earlier levels
// remain.
class LevelTools : public RenderedPlayFixture {};

TEST_F(LevelTools, DISABLED_PrintScreenPoints) {
  for (int level = 1; level <= 8; ++level) {
    ASSERT_TRUE(StartLevel(level)) << level;
    eng::Camera* cam = eng::Camera::main();
    std::printf("level %d\n", level);
    for (VYQBlockInt* bi : VYQMapEntity::Current()->Blocks()) {
      auto* b = dynamic_cast<VYQBlock*>(bi);
      // One line per cell rather than per block, so a drag can be planned from the exact cell to
      // grab.
      for (auto& c : b->colliderBlocks) {
        eng::Vector3 s = cam->WorldToScreenPoint(c->transform()->position());
        // Screen points count y from the bottom while the scripts count it from the top, hence
        // 1920 - y: a point at 1500 prints as 420.
        std::printf("  %s cell (%d,%d) -> %.0f %.0f\n", b->gameObject()->name().c_str(), c->posX(), c->posY(), s.x,
                    1920 - s.y);
      }
    }
    for (VYQDoor* d : VYQMapEntity::Current()->Doors()) {
      eng::Vector3 s = cam->WorldToScreenPoint(d->transform()->position());
      std::printf("  %s -> %.0f %.0f\n", d->gameObject()->name().c_str(), s.x, 1920 - s.y);
    }
    VYQJGameService::Instance()->QuitGame();
    Frames(3);
  }
}

// The planned drags of each level, as world points on the board (from a block's cell to beyond its
// door; a block pushed against the rim stays there, so a later drag starts where it went);
// WriteScripts turns them into the screen points of the level's input script.
struct Drag {
  float x0, y0, x1, y1;
};
// Row 0 is level 1, so rows must stay in level order, one for each level up to 8. Drags within a
// row are played in order, and a later one may rely on where an earlier one left its block.
const std::vector<std::vector<Drag>>& Plans() {
  static const std::vector<std::vector<Drag>> plans = {
      {{-2, -6, -2, -12}, {2, 0, 8, 0}, {-4, 2, -4, 8}},
      {{-4, -4, -10, -4}, {0, -6, 0, -12}, {2, 2, 8, 2}, {4, -4, 4, -10}},
      {{0, 2, 0, 8}, {-2, -6, -2, -12}, {0, 4, 0, 10}},
      {{0, 4, 0, -14}, {-6, 8, -6, 14}, {6, -8, 12, -8}, {-6, -8, -12, -8}, {4, 2, 10, 2}, {2, 8, 2, 14}, {-6, 0, -12, 0}},
      {{-4, 4, 2, 4}, {0, -2, 6, -2}, {-4, 4, -4, -12}, {4, -6, 4, 8}},
      {{-2, -2, -2, -12}, {-2, -6, -2, 8}, {2, 2, 8, 2}, {2, 2, -10, 2}, {2, -4, 2, -12}},
      {{-4, -6, -10, -6}, {2, -6, 2, -12}, {0, 0, 0, 6}, {4, 2, 10, 2}},
      {{0, -6, 0, -12}},
  };
  return plans;
}

TEST_F(LevelTools, DISABLED_WriteScripts) {
  const char* dir = std::getenv("SORVANE_SCRIPTS");
  for (int level = 1; level <= 8; ++level) {
    ASSERT_TRUE(StartLevel(level)) << level;
    eng::Camera* cam = eng::Camera::main();
    // Projects a board point at z = -kBlockHeight instead of 0, then flips y and rounds to whole
    // pixels.
    auto screen = [cam](float x, float y) {
      eng::Vector3 s = cam->WorldToScreenPoint({x, y, -BoardLook::kBlockHeight});
      return std::make_pair(int(std::lround(s.x)), int(std::lround(1920 - s.y)));
    };
    std::string out = "# Level " + std::to_string(level) + ": hand-planned drags (frames count from the level's start)\n";
    // Frame 60 of the level is the first press; ShippedLevels adds the current frame count when it
    // loads the script.
    int f = 60;
    for (const Drag& d : Plans()[size_t(level - 1)]) {
      auto [ax, ay] = screen(d.x0, d.y0);
      out += std::to_string(f) + " down " + std::to_string(ax) + " " + std::to_string(ay) + "\n";
      const int steps = 16;
      // Sixteen even steps, one per frame. For {0, -6, 0, -12}, step 8 gives t = 0.5 and y = -9,
      // and step 16 lands exactly on the end point.
      for (int i = 1; i <= steps; ++i) {
        float t = float(i) / steps;
        auto [bx, by] = screen(d.x0 + (d.x1 - d.x0) * t, d.y0 + (d.y1 - d.y0) * t);
        out += std::to_string(f + 2 + i) + " move " + std::to_string(bx) + " " + std::to_string(by) + "\n";
      }
      auto [ex, ey] = screen(d.x1, d.y1);
      // The finger rests at the end point for 30 frames before lifting. The first drag presses at
      // 60, moves from 63 to 78 and lifts at 108; the next presses at 158.
      f += 2 + steps + 30;
      out += std::to_string(f) + " up " + std::to_string(ex) + " " + std::to_string(ey) + "\n";
      f += 50;
    }
    // Replaces a file of the same name. ShippedLevels reads its scripts from the fixtures folder,
    // so output left in /tmp does not change that test.
    std::ofstream(std::string(dir ? dir : "/tmp") + "/level_" + std::to_string(level) + ".input") << out;
    VYQJGameService::Instance()->QuitGame();
    Frames(3);
  }
}

TEST_F(LevelTools, DISABLED_Screenshots) {
  const char* dir = std::getenv("SORVANE_SHOTS");
  for (int level = 1; level <= 8; ++level) {
    ASSERT_TRUE(StartLevel(level)) << level;
    // Gives the new board 30 frames to run before the picture is taken.
    Frames(30);
    std::string path = std::string(dir ? dir : "/tmp") + "/level_" + std::to_string(level) + ".png";
    engine->graphics()->SaveScreenshot(path);
    VYQJGameService::Instance()->QuitGame();
    Frames(3);
  }
}

}  // namespace
}  // namespace playtest
