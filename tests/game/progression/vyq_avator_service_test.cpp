// The saved avatar: 1 on a first start, only ids 1 to 10 are saved, a stored value out of range
// reads as 1, and the pending choice wins over the saved one until the game ends.
#include <gtest/gtest.h>

#include "framework/setting/setting_component.h"
#include "progression/avator/vyq_avator_service.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

struct Avator : TablesFixture {
  fw::SettingComponent* setting() { return VYQGameEntryBase::Setting(); }
  VYQAvatorService* svc() { return VYQAvatorService::Instance(); }
  void SetUp() override {
    TablesFixture::SetUp();
    setting()->RemoveSetting(VYQAvatorService::kDataKey);
    svc()->PendingChoice = 0;
  }
};

TEST_F(Avator, SavedChoiceAndPendingChoice) {
  EXPECT_EQ(svc()->GetSavedAvatar(), 1);
  EXPECT_EQ(svc()->CurrentChoice(), 1);
  for (int bad : {0, 11, -3}) svc()->SetAvatar(bad);
  EXPECT_FALSE(setting()->HasSetting(VYQAvatorService::kDataKey));
  svc()->SetAvatar(10);
  EXPECT_EQ(svc()->GetSavedAvatar(), 10);
  svc()->PendingChoice = 4;
  EXPECT_EQ(svc()->CurrentChoice(), 4);
  EXPECT_EQ(svc()->GetSavedAvatar(), 10);
  EXPECT_EQ(VYQAvatorService::GetAvatarIconName(7), "7");

  setting()->SetInt(VYQAvatorService::kDataKey, 42);
  EXPECT_EQ(svc()->GetSavedAvatar(), 1) << "out of range reads as the first avatar";
}

}  // namespace
}  // namespace gametest
