// Leaderboards and saved games through the platform component and the simulated platform: the
// request texts the native side receives, answers reaching the services' records, the icon kept
// per player, submission switched off in the game's component, and a saved game written, damaged
// on disk and read back (a failure, never a crash), with names from outside kept out of paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/vyq_constant.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/text/vyq_string_codec.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/render/texture.h"
#include "platform/games/vyq_gp_constant.h"
#include "platform/games/vyq_gp_leaderboard_service.h"
#include "platform/games/vyq_gp_save_game_service.h"
#include "platform/simulated/simulated_game_services.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "tests/game/support/bridge_fixture.h"
#include "ui/widgets/vyq_ui_services.h"

namespace gametest {
namespace {

using Json = nlohmann::json;
using Action = VYQConstant::ActionName;

struct PhoneGameServices : Bridge {
  VYQSlideComponent* platform = nullptr;
  VYQPlatformInterface* sim = nullptr;
  void SetUp() override {
    Bridge::SetUp();
    std::filesystem::remove_all(SimulatedGameServices::SavesFolder());
    std::filesystem::remove_all(std::filesystem::path(SimulatedGameServices::ScoresFile()).parent_path());
    platform = Component();
    VYQGameEntryBase::SetPlatform(platform);
    Frames(1);
    sim = platform->Platform();
    VYQGPSaveGameService* saves = VYQGPSaveGameService::Instance();
    saves->OnGetSnapshotCallBack = nullptr;
    saves->OnGetMultipleSnapshotsCallBack = nullptr;
  }
  void TearDown() override {
    VYQGameEntryBase::SetPlatform(nullptr);
    Bridge::TearDown();
  }
  /// The parameters of the last call of an action the simulated native side received.
  Json Last(const std::string& action) {
    auto calls = sim->CallsOf(action);
    if (calls.empty()) return nullptr;
    return Json::parse(calls.back().param, nullptr, false);
  }
};

TEST_F(PhoneGameServices, LeaderboardRequestsCarryTheirKeysAndAnswersReachTheRecords) {
  VYQGPLeaderboardService* boards = VYQGPLeaderboardService::Instance();
  using V = VYQGPConstant::LeaderboardVariant;

  std::shared_ptr<VYQLeaderboardScores> top;
  int topAnswers = 0;
  boards->LoadTopScores(1, V::TimeSpan_TIME_SPAN_WEEKLY, V::CollectionType_COLLECTION_PUBLIC, 25, true,
                        [&](std::shared_ptr<VYQLeaderboardScores> r) { top = r, ++topAnswers; });
  Json sent = Last(Action::LoadTopScores);
  ASSERT_TRUE(sent.is_object());
  EXPECT_EQ(sent["type_int"], "1");
  EXPECT_EQ(sent["timeSpan"], "TimeSpan.TIME_SPAN_WEEKLY");
  EXPECT_EQ(sent["collection"], "CollectionType.COLLECTION_PUBLIC");
  EXPECT_EQ(sent["maxResults_int"], "25");
  EXPECT_EQ(sent["forceReload_boolean"], "True");
  EXPECT_EQ(sent["callBackName"].get<std::string>().rfind(std::string(Action::LoadTopScores) + "_", 0), 0u);
  ASSERT_TRUE(FramesUntil([&] { return topAnswers > 0; }));
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->scores.empty()) << "nothing submitted yet";

  // A submission with an answer: the best is kept, a lower score is no new best.
  std::vector<std::shared_ptr<VYQScoreSubmissionDataResult>> results;
  auto keep = [&](std::shared_ptr<VYQScoreSubmissionDataResult> r) { results.push_back(r); };
  boards->SubmitScoreByCallBack(1, 900, keep);
  EXPECT_EQ(Last(Action::SubmitScore)["score_long"], "900");
  ASSERT_TRUE(FramesUntil([&] { return results.size() == 1; }));
  boards->SubmitScoreByCallBack(1, 500, keep);
  ASSERT_TRUE(FramesUntil([&] { return results.size() == 2; }));
  ASSERT_TRUE(results[0] && results[1]);
  EXPECT_TRUE(results[0]->scoreResultAllTime.newBest);
  EXPECT_FALSE(results[1]->scoreResultAllTime.newBest);
  EXPECT_EQ(results[1]->scoreResultAllTime.rawScore, 900);

  std::shared_ptr<VYQLeaderboardScore> mine;
  boards->LoadCurrentPlayerScore(1, V::TimeSpan_TIME_SPAN_ALL_TIME, V::CollectionType_COLLECTION_FRIENDS,
                                 [&](std::shared_ptr<VYQLeaderboardScore> r) { mine = r; });
  ASSERT_TRUE(FramesUntil([&] { return mine != nullptr; }));
  EXPECT_EQ(mine->rawScore, 900);
  EXPECT_EQ(mine->status, int(CALL_SUCCESS));

  // The base component sends a plain submission and the leaderboard screen; the game's component
  // has submission switched off and sends neither.
  auto sentOf = [&](const char* action) { return sim->CallsOf(action).size(); };
  const size_t submits = sentOf(Action::SubmitScore), shows = sentOf(Action::VYQLeaderboardScores);
  platform->SubmitScore(1, 1000, "board");
  platform->LeaderboardsData(1);
  EXPECT_EQ(sentOf(Action::SubmitScore), submits);
  EXPECT_EQ(sentOf(Action::VYQLeaderboardScores), shows);
  platform->VYQPlatformComponent::SubmitScore(1, 1000, "board");
  platform->VYQPlatformComponent::LeaderboardsData(2);
  EXPECT_EQ(Json::parse(sim->CallsOf(Action::SubmitScore).back().param), (Json{{"type_int", "1"}, {"score_long", "1000"}}));
  EXPECT_EQ(Json::parse(sim->CallsOf(Action::VYQLeaderboardScores).back().param), (Json{{"type_int", "2"}}));
  Frames(2);
  ASSERT_TRUE(sim->GameServices()->BestScore(1));
  EXPECT_EQ(*sim->GameServices()->BestScore(1), 1000);

  // Outside the iPhone platform the game centre sign-in never answers; on it the answer (a
  // failure here) runs the continuation.
  int answered = 0;
  platform->LocalUserAuthenticate([&] { ++answered; });
  Frames(2);
  EXPECT_EQ(answered, 0);
  const eng::DeviceProfile saved = eng::Device::profile();
  eng::DeviceProfile phone = saved;
  phone.platform = "IOS";
  eng::Device::Use(phone);
  platform->LocalUserAuthenticate([&] { ++answered; });
  eng::Device::Use(saved);
  EXPECT_EQ(answered, 1);
}

TEST_F(PhoneGameServices, APlayerIconAnswerWithAPictureIsKeptAndReplacedByTheNextOne) {
  VYQGPLeaderboardService* boards = VYQGPLeaderboardService::Instance();
  boards->InitData();
  // The simulated side answers without a picture: passed on, not kept.
  std::shared_ptr<VYQPlayerIconData> got;
  boards->GetLeaderboardPlayIcon("p1", [&](std::shared_ptr<VYQPlayerIconData> r) { got = r; });
  EXPECT_EQ(Last(Action::GetLeaderboardPlayIcon)["playerId"], "p1");
  ASSERT_TRUE(FramesUntil([&] { return got != nullptr; }));
  EXPECT_EQ(boards->GetVYQPlayerIconData("p1"), nullptr);

  // Two answers with pictures for one player, as the native side would send them.
  const std::string png1 = ByteText::ToBase64(std::string_view("\x89PNG-one", 8));
  for (const std::string& icon : {png1, std::string("AAAA")}) {
    got = nullptr;
    boards->GetLeaderboardPlayIcon("p2", [&](std::shared_ptr<VYQPlayerIconData> r) { got = r; });
    const std::string name = Last(Action::GetLeaderboardPlayIcon)["callBackName"];
    platform->DoCustomCallBack(Json{{"callBackName", name}, {"playerId", "p2"}, {"playerIcon", icon}, {"status", 1}}.dump());
    ASSERT_TRUE(got);
    Frames(2);  // the simulated side's own answer to the same name reaches nobody
  }
  ASSERT_NE(boards->GetVYQPlayerIconData("p2"), nullptr);
  EXPECT_EQ(boards->GetVYQPlayerIconData("p2")->playerIcon, "AAAA");
  EXPECT_EQ(boards->IconCount(), 1);

  // A picture from Base64: a real image decodes, anything else gives none.
  std::string png;
  ASSERT_TRUE(eng::Texture::Create(2, 2, {255, 0, 0, 255})->EncodeToPNG(png));
  auto icon = VYQGPLeaderboardService::Base64StringToTexture(2, 2, ByteText::ToBase64(png));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetPixel(1, 1).r, 255);
  EXPECT_EQ(VYQGPLeaderboardService::Base64StringToTexture(4, 4, "not base64!"), nullptr);
  EXPECT_EQ(VYQGPLeaderboardService::Base64StringToTexture(4, 4, png1), nullptr) << "Base64, but no image";
}

TEST_F(PhoneGameServices, ASavedGameIsWrittenDamagedAndReadBack) {
  VYQGPSaveGameService* saves = VYQGPSaveGameService::Instance();
  std::vector<std::shared_ptr<VYQSnapshotData>> loaded;
  saves->OnGetSnapshotCallBack = [&](std::shared_ptr<VYQSnapshotData> r) { loaded.push_back(r); };
  auto load = [&](const std::string& name) {
    const size_t before = loaded.size();
    saves->LoadSnapshot(name);
    EXPECT_TRUE(FramesUntil([&] { return loaded.size() > before; })) << name;
    return loaded.back();
  };

  // Open the save "slot1", write it, read it back.
  EXPECT_EQ(load("slot1")->snapshotData, "") << "a new save is empty";
  std::shared_ptr<VYQSnapshotResult> written;
  const std::string progress = R"({"level":42,"gold":1200,"name":"가나다"})";
  saves->WriteSnapshot(progress, [&](std::shared_ptr<VYQSnapshotResult> r) { written = r; });
  ASSERT_TRUE(FramesUntil([&] { return written != nullptr; }));
  EXPECT_EQ(written->status, int(CALL_SUCCESS));
  const std::string file = SimulatedGameServices::SaveFile("slot1");
  ASSERT_TRUE(std::filesystem::exists(file));
  std::shared_ptr<VYQSnapshotData> back = load("slot1");
  EXPECT_EQ(back->status, int(CALL_SUCCESS));
  EXPECT_EQ(back->snapshotData, progress);
  EXPECT_GT(back->snapshotSaveTime, 0);
  EXPECT_EQ(saves->SnapshotData, back) << "the service keeps the last one";

  // The saved-games screen lists it.
  std::shared_ptr<VYQSnapshotDataList> list;
  saves->OnGetMultipleSnapshotsCallBack = [&](std::shared_ptr<VYQSnapshotDataList> r) { list = r; };
  saves->ShowSavedGamesUI();
  ASSERT_TRUE(FramesUntil([&] { return list != nullptr; }));
  ASSERT_EQ(list->snapshotDatas.size(), 1u);
  EXPECT_EQ(list->snapshotDatas[0].saveName, "slot1");

  // Damage on disk: each is answered as a failure with no data, and the game goes on.
  const std::string good = [&] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const auto damage = [&](const std::string& text) { std::ofstream(file, std::ios::trunc) << text; };
  for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("\x00\x01garbage", 9),
                                 [&] {
                                   Json j = Json::parse(good);
                                   j["snapshotData"] = R"({"level":999,"gold":1200})";  // edited by hand
                                   return j.dump();
                                 }(),
                                 std::string()}) {
    damage(bad);
    std::shared_ptr<VYQSnapshotData> d = load("slot1");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->status, int(CALL_FALIED)) << bad.substr(0, 40);
    EXPECT_EQ(d->snapshotData, "") << bad.substr(0, 40);
  }
  list = nullptr;
  saves->ShowSavedGamesUI();
  ASSERT_TRUE(FramesUntil([&] { return list != nullptr; }));
  EXPECT_TRUE(list->snapshotDatas.empty()) << "a damaged save is not listed";

  // A new write replaces the damaged file, and it reads back.
  written = nullptr;
  saves->WriteSnapshot(progress, [&](std::shared_ptr<VYQSnapshotResult> r) { written = r; });
  ASSERT_TRUE(FramesUntil([&] { return written != nullptr; }));
  EXPECT_EQ(load("slot1")->snapshotData, progress);

  // Resolving answers the open save under a name of the write action.
  std::shared_ptr<VYQSnapshotResult> resolved;
  saves->ResolvedSnapshot(true, [&](std::shared_ptr<VYQSnapshotResult> r) { resolved = r; });
  const Json sent = Last(Action::ResolvedSnapshot);
  EXPECT_EQ(sent["isSaveConflict_boolean"], "True");
  EXPECT_EQ(sent["callBackName"].get<std::string>().rfind(std::string(Action::WriteSnapshot) + "_", 0), 0u);
  ASSERT_TRUE(FramesUntil([&] { return resolved != nullptr; }));
  EXPECT_EQ(resolved->snapshotData, progress);
}

TEST_F(PhoneGameServices, SaveNamesFromOutsideNeverNameAPath) {
  VYQGPSaveGameService* saves = VYQGPSaveGameService::Instance();
  std::shared_ptr<VYQSnapshotData> got;
  saves->OnGetSnapshotCallBack = [&](std::shared_ptr<VYQSnapshotData> r) { got = r; };
  const std::string outside = eng::Paths::UserData() + "/outside.json";
  std::filesystem::remove(outside);
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"slot_2-b", true},  {std::string(64, 'a'), true}, {"../outside", false}, {"a/b", false},
      {"a\\b", false},     {"..", false},                {"with space", false}, {std::string(65, 'a'), false},
      {"slot.json", false}, {"\xEC\x8A\xAC", false},     {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimulatedGameServices::IsPlainName(c.name), c.plain) << c.name;
    got = nullptr;
    saves->LoadSnapshot(c.name);
    ASSERT_TRUE(FramesUntil([&] { return got != nullptr; })) << c.name;
    EXPECT_EQ(got->status, int(c.plain ? CALL_SUCCESS : CALL_FALIED)) << c.name;
    // A write goes to the last save opened with a plain name.
    std::shared_ptr<VYQSnapshotResult> written;
    saves->WriteSnapshot("x", [&](std::shared_ptr<VYQSnapshotResult> r) { written = r; });
    ASSERT_TRUE(FramesUntil([&] { return written != nullptr; }));
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  for (const auto& e : std::filesystem::directory_iterator(SimulatedGameServices::SavesFolder()))
    EXPECT_TRUE(SimulatedGameServices::IsPlainName(e.path().stem().string())) << e.path();

  // The player's own save: the empty name.
  got = nullptr;
  saves->LoadSnapshotByPlayerId();
  EXPECT_EQ(Last(Action::LoadSnapshot), (Json{{"saveName", ""}}));
  ASSERT_TRUE(FramesUntil([&] { return got != nullptr; }));
  EXPECT_EQ(got->saveName, SimulatedGameServices::kDefaultSave);
}

}  // namespace
}  // namespace gametest
