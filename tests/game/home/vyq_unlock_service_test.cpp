// The unlock service: features open at their level, and none before there is level progress.
#include <gtest/gtest.h>

#include "home/level/vyq_level_service.h"
#include "home/unlock/vyq_unlock_service.h"
#include "tests/game/support/meta_fixture.h"

namespace gametest {
namespace {

TEST_F(Meta, FeaturesOpenAtTheirLevel) {
  VYQUnlockService* unlock = VYQUnlockService::Instance();
  EXPECT_FALSE(unlock->IsUnlocked(16)) << "no level progress yet";
  VYQLevelService* levels = VYQLevelService::Instance();
  levels->Init();
  struct Case {
    int feature, level;
    bool open;
  } cases[] = {{16, 4, false}, {16, 5, true}, {17, 9, true}, {18, 12, false}, {19, 30, true}, {99, 500, false}, {0, 500, false}};
  for (const Case& c : cases) {
    levels->PlayData().CurLevel = c.level;
    EXPECT_EQ(unlock->IsUnlocked(c.feature), c.open) << c.feature << " at " << c.level;
  }
}

}  // namespace
}  // namespace gametest
