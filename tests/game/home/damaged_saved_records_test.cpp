// Damaged saved records of the props, level and picture services read at a start: each is
// replaced, never fatal, the level progress is stored afresh, and a partly damaged count list
// keeps its good entries.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/services_fixture.h"

namespace gametest {
namespace {

TEST_F(Services, DamagedSavedRecordsAreReplacedNotFatal) {
  struct Case {
    const char* text;
  } cases[] = {{"{\"CurLevel\":"}, {"[1,2]"}, {"{\"CurLevel\":\"x\",\"3\":true}"}, {"\"text\""}};
  for (const Case& c : cases) {
    setting->SetString(VYQPropsService::PropDataKey, c.text);
    setting->SetString(VYQLevelService::PlayDataKey, c.text);
    setting->SetString(VYQImageService::ImageMapKey, c.text);
    gametest::LogCapture log;
    VYQPropsService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQImageService::Instance()->ResetForTests();
    VYQPropsService::Instance()->Init();
    VYQLevelService::Instance()->Init();
    VYQImageService::Instance()->Init();
    EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(3), 0) << c.text;
    VYQLevelService* levels = VYQLevelService::Instance();
    ASSERT_TRUE(levels->HasPlayData()) << c.text;
    EXPECT_EQ(levels->PlayData().CurLevel, 1) << c.text;
    EXPECT_EQ(levels->PlayData().MapInfo, 1) << c.text;
    EXPECT_TRUE(levels->IsFirstLevel()) << c.text;
    // The level progress is stored afresh, so the next start reads a good record.
    auto stored = nlohmann::ordered_json::parse(setting->GetString(VYQLevelService::PlayDataKey), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << c.text;
    EXPECT_EQ(stored["CurLevel"], 1);
    EXPECT_TRUE(log.Contains("'VYQLevelPlayData_' is damaged")) << c.text;
    EXPECT_TRUE(log.Contains("'PropDataKey_'")) << c.text;
  }
  // A partly damaged count list keeps its good entries.
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 0);
  setting->SetString(VYQPropsService::PropDataKey, "{\"3\":\"x\",\"x\":2,\"101\":7}");
  VYQPropsService::Instance()->ResetForTests();
  VYQPropsService::Instance()->Init();
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 7);
}

}  // namespace
}  // namespace gametest
