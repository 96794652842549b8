// The "Common" table's typed values read from a fixture table through the data-table loader, and
// the day timer on the real frame loop with an injected wall clock across two midnights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_common_service.h"
#include "core/config/vyq_constant.h"
#include "core/data/vyq_model_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/runtime/time.h"
#include "framework/base/framework_object.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

namespace {

// The start-up layer's row of the "Common" table, as a fixture: id, type, key, value.
class TestCommonInfo : public VYQModelBase, public CommonInfoRow {
  SV_MODEL(TestCommonInfo)
 public:
  using VYQModelBase::ParseDataRow;
  bool ParseDataRow(std::string_view row, const fw::UserData&) override {
    auto cells = VYQLogic::DataTableExtension::SplitRow(row);
    // The first cell is not used; id, type, key and value are cells 1 to 4, so a row needs at
    // least five. A shorter one is rejected by returning false, whereas an id that is not a number
    // makes stoi throw.
    if (cells.size() < 5) return false;
    m_Id = std::stoi(std::string(cells[1]));
    // Copied into strings the row owns, so the accessors stay valid after the table text is gone.
    type_ = cells[2];
    key_ = cells[3];
    value_ = cells[4];
    return true;
  }
  const std::string& TypeName() const override { return type_; }
  const std::string& Key() const override { return key_; }
  const std::string& Value() const override { return value_; }

 private:
  std::string type_, key_, value_;
};

struct CommonTableTest : coretest::ConfigFixture {
  void LoadCommonTable() {
    // The row class has to be known by name before the load starts, since the loader builds the
    // rows. Success is reported by an event in a later frame, so the handler is also in place
    // before the load call.
    VYQLogic::DataTableExtension::RegisterRowClass<TestCommonInfo>("VYQLogic.VYQCommonInfo");
    bool done = false;
    VYQGameEntryBase::Event()->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId,
                                         fw::EventHandler::Lambda(this, [&](const void*, const fw::GameEventArgs&) { done = true; }));
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), "CommonInfo",
                                                VYQAssetUtility::GetDataTableAsset("CommonInfo", VYQLoadType::Text), this);
    ASSERT_TRUE(FramesUntil([&] { return done; }));
  }
};

}  // namespace

TEST_F(CommonTableTest, TypedValuesFromTheTable) {
  LoadCommonTable();
  VYQCommonService* common = VYQCommonService::Instance();
  coretest::LogCapture log;
  // The service is a shared instance, so values from another test are dropped before the table is
  // read in. The log capture already exists by then and sees the parse errors.
  common->Clear();
  common->InitData();

  struct Case {
    const char* key;
    Variant::Kind kind;
    std::string text;
  } cases[] = {
      {"A", Variant::Kind::Int, "13"},            // the second row of "A" wins
      {"B", Variant::Kind::Float, "1.5"},
      {"C", Variant::Kind::String, "x,y"},
      {"Bad", Variant::Kind::Int, "0"},           // bad number: logged, stored as 0
      {"D", Variant::Kind::Double, "-12345"},     // any number style
      {"F", Variant::Kind::Float, "-3.5"},        // parentheses
      {"I", Variant::Kind::Int, "7"},             // blanks around an integer
      {"BadF", Variant::Kind::Float, "0"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(common->HasKey(c.key)) << c.key;
    Variant v = common->GetValue(c.key);
    EXPECT_EQ(v.kind(), c.kind) << c.key;
    // Comparing the text form lets one table of cases cover every kind; the kind itself is checked
    // separately above.
    EXPECT_EQ(VYQObjectConvert::toString(v), c.text) << c.key;
  }
  EXPECT_FALSE(common->HasKey("Flag")) << "a row of type bool is skipped";
  // Eight keys for eight cases: the repeated "A" counts once, the two bad numbers count because
  // they are stored as 0, and "Flag" does not count.
  EXPECT_EQ(common->Count(), 8);
  EXPECT_TRUE(log.Contains("CommonInfo ParseData Error key:Bad"));
  EXPECT_TRUE(log.Contains("CommonInfo ParseData Error key:BadF"));
  // Only the two bad numbers log an error; the skipped bool row does not. The count is taken
  // before the lookups below, because missing keys write to the log too.
  EXPECT_EQ(log.Count(eng::LogType::Error), 2);

  // Consumers convert the boxed values; a missing key logs and gives the typed default.
  EXPECT_EQ(common->GetValue<int>("A", 0), 13);
  EXPECT_FLOAT_EQ(common->GetValue<float>("B", 0), 1.5f);
  EXPECT_EQ(common->GetValue<std::string>("C", ""), "x,y");
  EXPECT_EQ(common->GetValue<int>("Freeze_Duration", 5), 5);
  EXPECT_TRUE(common->GetValue("Freeze_Duration").IsAbsent());
  // An absent value converts to the caller's fallback, here 1.
  EXPECT_EQ(VYQObjectConvert::toInt(common->GetValue("Missing"), 1), 1);
  EXPECT_TRUE(log.Contains("no Common value 'Freeze_Duration'"));
}

TEST_F(CommonTableTest, AddConfigValueTable) {
  VYQCommonService* common = VYQCommonService::Instance();
  common->Clear();
  common->AddConfigValue("int", "A", "12");
  common->AddConfigValue("float", "B", "1.5");
  common->AddConfigValue("string", "C", "x,y");
  common->AddConfigValue("int", "E", "abc");
  common->AddConfigValue("bool", "G", "true");
  EXPECT_EQ(VYQObjectConvert::toInt(common->GetValue("A"), -1), 12);
  EXPECT_FLOAT_EQ(VYQObjectConvert::toFloat(common->GetValue("B"), -1), 1.5f);
  EXPECT_EQ(VYQObjectConvert::toString(common->GetValue("C")), "x,y");
  // The fallback is -1, so a result of 0 shows that "E" was stored as zero after its text failed
  // to parse, and is not simply missing.
  EXPECT_EQ(VYQObjectConvert::toInt(common->GetValue("E"), -1), 0);
  EXPECT_FALSE(common->HasKey("G"));
  // Surrounding blanks and thousands separators are accepted, so "1,000.5" gives 1000.5. Text that
  // is no number, such as "3;4", gives 0.
  EXPECT_FLOAT_EQ(VYQCommonService::ParseFloat(" 2.25 "), 2.25f);
  EXPECT_FLOAT_EQ(VYQCommonService::ParseFloat("1,000.5"), 1000.5f);
  EXPECT_EQ(VYQCommonService::ParseFloat("3;4"), 0);
}

namespace {

// The day timer needs long frames: one frame is five real seconds, so two days pass in about
// 35 000 frames.
struct MidnightTest : coretest::ConfigFixture {
  std::vector<DateTime> events;
  void OnCommon(const void*, const fw::GameEventArgs& e) {
    // The handler is registered for the Common notification, whose arguments are VYQEventArgs;
    // EventType then picks out the midnight message. The net time is stored at the moment of the
    // call, so the tests can check when it came.
    if (static_cast<const VYQEventArgs&>(e).EventType == VYQConstant::Notification::RefreshMidnight)
      events.push_back(VYQTimeUtils::CurrentNetTime());
  }
  void SetUp() override {
    ConfigFixture::SetUp();
    // The base fixture's engine is destroyed before another is built with a five-second frame, so
    // the two never exist together. The framework object, its bindings, and the config and
    // platform components are then made anew, in that order, before the handler is added.
    engine.reset();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.frameDelta = 5.0f;
    engine = std::make_unique<eng::Engine>(o);
    framework = fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
    config = framework->AddComponent<VYQConfigComponent>();
    platform = framework->AddComponent<PlatformComponentBase>();
    VYQGameEntryBase::SetVYQConfig(config);
    VYQGameEntryBase::SetPlatform(platform);
    VYQNotification::AddNotification(VYQConstant::Notification::Common, fw::EventHandler::Of<&MidnightTest::OnCommon>(this));
  }
  void StartClockAt(int64_t unixMs) {
    // The clock is set first, then the time utilities read it, so a timer created afterwards
    // starts from the chosen moment.
    eng::Clock::SetFixed(unixMs);
    VYQTimeUtils::CheckNowTime();
  }
};

constexpr int64_t kMay6At235930 = 1715011170000;  // 2024-05-06 23:59:30 in UTC+8

}  // namespace

TEST_F(MidnightTest, FiresOnceForEachNewDayOnRealTime) {
  StartClockAt(kMay6At235930);
  auto* go = eng::GameObject::Create("CommonTime");
  auto* timer = go->AddComponent<VYQCommonTimeManager>();
  EXPECT_EQ(VYQCommonTimeManager::Instance(), timer);
  // The countdown runs to 23:59:59, not to midnight: from 23:59:30 that is 29 seconds.
  EXPECT_EQ(timer->countdown(), 29);

  // Scaled time stands still, the count does not.
  eng::Time::set_timeScale(0);
  // A day is 17280 frames of five seconds. Two days less 100 frames, or 500 seconds, cross the
  // midnights that begin May 7 and May 8 and stop before the third.
  engine->RunFrames(2 * 17280 - 100);  // to 23:51:10 of the second day after
  eng::Time::set_timeScale(1);

  // Asserted, not just expected, because the loop below indexes both entries.
  ASSERT_EQ(events.size(), 2u) << "one event per midnight, every day of the run";
  struct Expect {
    int day;
  } want[] = {{7}, {8}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].Month(), 5);
    EXPECT_EQ(events[i].Day(), want[i].day);
    EXPECT_EQ(events[i].Hour(), 0);
    EXPECT_EQ(events[i].Minute(), 0);
    EXPECT_LT(events[i].Second(), 10) << "within two frames of midnight";
  }
  // After the second midnight the countdown has been set again for the following day.
  EXPECT_GT(timer->countdown(), 0);
}

TEST_F(MidnightTest, CreatedInTheLastSecondOfTheDay) {
  StartClockAt(kMay6At235930 + 29'500);  // 23:59:59.5
  auto* timer = eng::GameObject::Create("CommonTime")->AddComponent<VYQCommonTimeManager>();
  // Half a second before midnight the countdown is already 0. The two frames move the clock to
  // 00:00:04.5 and 00:00:09.5, and the change of day must be announced exactly once.
  EXPECT_EQ(timer->countdown(), 0);
  engine->RunFrames(2);
  ASSERT_EQ(events.size(), 1u) << "the day still changes and is announced";
  EXPECT_EQ(events[0].Day(), 7);
}

TEST_F(MidnightTest, ActionsRunEachSecondAndLeaveWhenCleared) {
  // One hour earlier, 22:59:30, so the two frames stay far from midnight and the event list must
  // remain empty.
  StartClockAt(kMay6At235930 - 3'600'000);
  auto* timer = eng::GameObject::Create("CommonTime")->AddComponent<VYQCommonTimeManager>();
  std::vector<std::string> calls;
  auto a = timer->AddAction([&] { calls.push_back("a"); });
  auto b = timer->AddAction([&] { calls.push_back("b"); });
  auto c = timer->AddAction([&] { calls.push_back("c"); });
  engine->RunFrames(1);  // one five-second frame: one tick
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"})) << "walked from the last entry";
  // Clearing the flag on the returned handle is how an action is removed: the next walk skips it
  // and drops it from the list, leaving two. Walking from the back means that removing "b" does
  // not shift "a", which is still to be visited.
  b->active = false;
  calls.clear();
  engine->RunFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(timer->ActionCount(), 2);
  EXPECT_TRUE(events.empty());
}
