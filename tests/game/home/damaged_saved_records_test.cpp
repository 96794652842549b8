// Damaged saved records of the props, level and picture services read at a start: each is
// replaced, never fatal, the level progress is stored afresh, and a partly damaged count list
// keeps its good entries. Numbers out of range in the records of the props, level, player and
// video services take their fields' defaults, named in one line, and are never written back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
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

TEST_F(Services, NumbersOutOfRangeTakeTheirDefaultsAndAreNotWrittenBack) {
  ASSERT_TRUE(Load("PropInfo").ok);
  ASSERT_TRUE(Load("VideoInfo").ok);
  constexpr int64_t kNow = 1700000000000;
  auto stored = [&](const char* key) { return nlohmann::json::parse(setting->GetString(key), nullptr, false); };
  struct Case {
    const char* key;
    const char* text;
    std::function<void()> check;
  };
  const Case cases[] = {
      {VYQPropsService::PropDataKey, R"({"101":2147483648,"110":3})",
       [] {
         EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), VYQPropsService::DefaultCount(101));
         EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(110), 3);
       }},
      {VYQPropsService::PropDataKey, R"({"101":-1,"110":1e300})",
       [] {
         EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), VYQPropsService::DefaultCount(101));
         EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(110), VYQPropsService::DefaultCount(110));
       }},
      {VYQLevelService::PlayDataKey, R"({"CurLevel":1e300,"MapInfo":2147483648,"IsSin":-1})",
       [&] {
         EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevel, 1);
         EXPECT_EQ(VYQLevelService::Instance()->PlayData().MapInfo, 1);
         EXPECT_EQ(VYQLevelService::Instance()->PlayData().IsSin, 0);
       }},
      {VYQLevelService::PlayDataKey, R"({"CurLevel":-5,"MapInfo":3})",
       [&] { EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevel, 1); }},
      {VYQPlayerService::kDataKey,
       R"({"Id":2147483648,"CreateTime":1e300,"LoginTime":-1,"Sin":0,"IsPayItem":false,"LifeTime":1e300,"IsSetBg":0})",
       [&] {
         // Written back at once: with the defaults, never a wrapped or converted number.
         const nlohmann::json j = stored(VYQPlayerService::kDataKey);
         EXPECT_EQ(j["Id"], 0) << j;
         EXPECT_EQ(j["CreateTime"], kNow) << j;
         EXPECT_EQ(j["LoginTime"], kNow) << j;
         EXPECT_EQ(j["LifeTime"], 0.0) << j;
       }},
      {VYQVideoService::VideoDataKey,
       R"({"List":[{"Id":2147483648,"CurPlayIdx":0,"UnLock":1},{"Id":1,"CurPlayIdx":-2,"UnLock":1}]})",
       [&] {
         // Each video of the table has one record, made from the table like a video never saved.
         std::map<int, int> seen;
         const nlohmann::json list = stored(VYQVideoService::VideoDataKey)["List"];
         for (const auto& v : list) {
           EXPECT_GE(v["Id"].get<int64_t>(), 1) << v;
           EXPECT_GE(v["CurPlayIdx"].get<int64_t>(), -1) << v;
           ++seen[v["Id"].get<int>()];
         }
         const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQVideoInfo>();
         ASSERT_NE(table, nullptr);
         for (const auto& row : *table) EXPECT_EQ(seen[row.Id()], 1) << "video " << row.Id();
         EXPECT_EQ(seen.size(), size_t(table->Count()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.text);
    setting->RemoveAllSettings();
    setting->SetString(c.key, c.text);
    gametest::LogCapture log;
    VYQPropsService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->ResetForTests();
    VYQVideoService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->NowMillis = [] { return kNow; };
    VYQPropsService::Instance()->Init();
    VYQLevelService::Instance()->Init();
    VYQPlayerService::Instance()->Init();
    VYQVideoService::Instance()->Init();
    c.check();
    int lines = 0;
    for (const std::string& l : log.lines) lines += l.find(c.key) != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line names the record";
  }
  VYQPlayerService::Instance()->ResetForTests();
}

}  // namespace
}  // namespace gametest
