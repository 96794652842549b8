// The desktop's stand-in for the phone's ad network and store: its three ad views under the form
// root, banners asked for before they are ready, closes that cancel a pending show, video ads that
// grant their reward only when the player closes the view (or end failed or skipped, as chosen),
// the store's product list from the shop table and purchases with each outcome, and a video handed
// over to be saved copied into the gallery's video album with an answer once it is there. Every answer
// reaches the platform component as a native message, after the call that caused it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <filesystem>
#include <fstream>

#include "core/data/vyq_group.h"
#include "engine/core/paths.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/bridge_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/widgets/vyq_ui_services.h"

namespace gametest {
namespace {

struct Heard {
  std::string entry;
  nlohmann::ordered_json record;
};

struct SimulatedPlatform : Bridge {
  VYQSlideComponent* platform = nullptr;
  VYQPlatformInterface* sim = nullptr;
  std::vector<Heard> heard;

  /// The component with the simulated platform; `views`: the ad settings ask for the three views.
  void Start(bool views = true) {
    eng::GameObject* builtin = eng::GameObject::Create("Builtin");
    eng::GameObject* ui = eng::GameObject::Create("UI", builtin->transform());
    eng::GameObject* forms = eng::GameObject::Create("UI Form Instances", ui->transform());
    forms->AddComponent<eng::RectTransform>();
    forms->AddComponent<eng::Canvas>();
    auto* scaler = forms->AddComponent<eng::CanvasScaler>();
    scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    forms->AddComponent<eng::GraphicRaycaster>();
    for (const char* key : {"CanShowVideoView", "CanShowBannerView"})
      config->AdConfigDic().Set(key, VYQGroup(VYQGroup::DataType::Bool, key, std::any(views)));
    platform = Component();
    Frames(1);
    sim = platform->Platform();
    ASSERT_EQ(dynamic_cast<VYQJniComponent*>(sim), nullptr) << "the simulated platform";
    sim->OnAnswer = [this](const std::string& entry, const std::string& text) {
      heard.push_back({entry, nlohmann::ordered_json::parse(text, nullptr, false)});
    };
  }
  /// (entry, status) of what was sent, in order.
  std::vector<std::pair<std::string, int>> Sent() const {
    std::vector<std::pair<std::string, int>> out;
    for (auto& h : heard)
      if (h.entry == "AdStatusListen" || h.entry == "OnVideoAdReward")
        out.emplace_back(h.entry, h.record.value("mStatus", 0));
    return out;
  }
  static std::string ViewText(eng::GameObject* view) {
    eng::Transform* t = view ? view->transform()->Find("Node/Text") : nullptr;
    eng::Text* text = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
    return text ? text->text() : "<no Node/Text>";
  }
  static bool Shown(eng::GameObject* view) { return view && view->activeSelf(); }
  eng::GameObject* CloseButton() {
    eng::Transform* t = sim->VideoNode() ? sim->VideoNode()->transform()->Find("Node/CloseButton") : nullptr;
    return t ? t->gameObject() : nullptr;
  }
};

using Sends = std::vector<std::pair<std::string, int>>;
const std::pair<std::string, int> kShow{"AdStatusListen", CALL_AD_SHOW};
const std::pair<std::string, int> kClose{"AdStatusListen", CALL_CLOSE};
std::pair<std::string, int> Result(int status) { return {"OnVideoAdReward", status}; }

TEST_F(SimulatedPlatform, InitSdkPutsThreeHiddenViewsUnderTheFormRoot) {
  Start();
  ASSERT_TRUE(platform->InitSdk(0));
  eng::GameObject* root = eng::GameObject::FindByPath(VYQPlatformInterface::kFormRoot);
  ASSERT_NE(root, nullptr);
  for (eng::GameObject* view : {sim->BottomBannerNode(), sim->TopBannerNode(), sim->VideoNode()}) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->transform()->parent(), root->transform()) << view->name();
    EXPECT_FALSE(view->activeSelf()) << view->name() << " waits hidden";
    EXPECT_NE(view->transform()->Find("Node/Text"), nullptr) << view->name();
    auto* rect = dynamic_cast<eng::RectTransform*>(view->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->offsetMin(), eng::Vector2(0, 0)) << view->name() << " covers the form root";
    EXPECT_EQ(rect->offsetMax(), eng::Vector2(0, 0)) << view->name();
  }
  ASSERT_NE(CloseButton(), nullptr);
  EXPECT_NE(CloseButton()->GetComponent<eng::Button>(), nullptr);
  // Not ready before the start-up delay; ready after it.
  EXPECT_FALSE(sim->CheckAd(2, "b"));
  EXPECT_TRUE(FramesUntil([&] { return sim->CheckAd(1, "t") && sim->CheckAd(2, "b") && sim->CheckAd(8, "n"); }, 30));
  EXPECT_TRUE(sim->CheckAd(4, "v")) << "the video view exists";
}

TEST_F(SimulatedPlatform, BannersBeforeReadinessAndClosesThatCancelTheirShow) {
  Start();
  platform->InitSdk(0);
  // Asked at once after InitSdk: not ready yet, shown once the delay has passed all the same.
  sim->ShowConfigAd(AdParam{"bottom", 2});
  EXPECT_TRUE(heard.empty()) << "nothing is answered inside the call";
  ASSERT_TRUE(FramesUntil([&] { return Shown(sim->BottomBannerNode()); }, 30));
  EXPECT_EQ(ViewText(sim->BottomBannerNode()), "AT_Banner_Bottom");
  EXPECT_EQ(Sent(), (Sends{kShow, Result(CALL_SUCCESS)}));
  EXPECT_EQ(heard[0].record.value("mPlaceId", ""), "bottom");

  // A close asked before a pending show has run cancels it and reports nothing.
  heard.clear();
  sim->mTopBannerIsReady = false;
  sim->ShowAd(1, "top", 0, 0);
  sim->CloseAd(1);
  Frames(10);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(Shown(sim->TopBannerNode()));

  // A close once the banner is up reports it and hides the view; a close of a kind never shown
  // reports its close too.
  sim->CloseConfigAd(AdParam{"bottom", 2});
  EXPECT_FALSE(Shown(sim->BottomBannerNode()));
  sim->CloseAd(3);
  EXPECT_EQ(Sent(), (Sends{kClose, kClose}));
  EXPECT_EQ(heard[1].record.value("mType", 0), 3);

  // The top banner: its own view, with its kind's name.
  heard.clear();
  sim->ShowAd(1, "top", 0, 0);
  ASSERT_TRUE(FramesUntil([&] { return Shown(sim->TopBannerNode()); }, 30));
  EXPECT_EQ(ViewText(sim->TopBannerNode()), "AT_Banner_Top");
  EXPECT_FALSE(Shown(sim->BottomBannerNode()));
  EXPECT_EQ(Sent(), (Sends{kShow, Result(CALL_SUCCESS)}));
}

TEST_F(SimulatedPlatform, AVideoPaysOnlyWhenItsViewIsClosedOnceForEachShow) {
  Start();
  platform->InitSdk(0);
  Frames(3);
  std::vector<std::pair<std::string, int>> got;  // (place, status) through the component
  auto watch = [&](const char* place) {
    return [&got, place](std::shared_ptr<VYQModelBase> r) {
      auto ad = std::dynamic_pointer_cast<VYQAdData>(r);
      got.emplace_back(place, ad ? int(ad->mStatus) : 0);
    };
  };
  platform->ShowAd(4, "first", watch("first"));
  ASSERT_TRUE(FramesUntil([&] { return Shown(sim->VideoNode()); }, 30));
  EXPECT_EQ(ViewText(sim->VideoNode()), "AT_RewardVideo");
  Frames(30);
  EXPECT_TRUE(got.empty()) << "no reward while the video plays";
  EXPECT_EQ(Sent(), (Sends{kShow}));

  Tap(*engine, CloseButton());
  Frames(2);
  EXPECT_FALSE(Shown(sim->VideoNode()));
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"first", CALL_SUCCESS}}));

  // The second show on the same view answers its own place once; the first is not paid again.
  heard.clear();
  got.clear();
  platform->ShowAd(12, "second", watch("second"));
  ASSERT_TRUE(FramesUntil([&] { return Shown(sim->VideoNode()); }, 30));
  EXPECT_EQ(ViewText(sim->VideoNode()), "AT_Reward_IntVideo");
  Tap(*engine, CloseButton());
  Frames(2);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"second", CALL_SUCCESS}}));
  EXPECT_EQ(Sent(), (Sends{kShow, Result(CALL_SUCCESS)}));
  EXPECT_EQ(heard.back().record.value("mPlaceId", ""), "second");

  // A full-screen video reports its show and nothing after it, and uses no view.
  heard.clear();
  sim->ShowAd(6, "fs", 0, 0);
  Frames(20);
  EXPECT_EQ(Sent(), (Sends{kShow}));
  EXPECT_FALSE(Shown(sim->VideoNode()));
}

TEST_F(SimulatedPlatform, ChosenVideoOutcomes) {
  struct Case {
    const char* word;
    bool views;
    bool viewShown;   // the video view comes up (and is closed by a tap)
    Sends sends;
  } cases[] = {
      {"success", true, true, {kShow, Result(CALL_SUCCESS)}},
      {"skip", true, true, {kShow, Result(CALL_SKIPPED)}},
      {"fail", true, false, {Result(CALL_FALIED)}},
      // Without a simulated view the result follows the show about 0.01 s later.
      {"success", false, false, {kShow, Result(CALL_SUCCESS)}},
      {"skip", false, false, {kShow, Result(CALL_SKIPPED)}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.views ? " with the view" : " without a view"));
    heard.clear();
    sim->CanShowVideoView = c.views;
    if (c.views) platform->InitSdk(0);
    sim->SimulatedAdStatus = VYQPlatformInterface::AdStatusFromWord(c.word);
    sim->ShowConfigAd(AdParam{"reward", 4});
    EXPECT_TRUE(heard.empty());
    if (c.viewShown) {
      ASSERT_TRUE(FramesUntil([&] { return Shown(sim->VideoNode()); }, 30));
      Tap(*engine, CloseButton());
    }
    Frames(5);
    EXPECT_EQ(Sent(), c.sends);
    EXPECT_FALSE(Shown(sim->VideoNode()));
  }
}

TEST_F(SimulatedPlatform, OutcomeWordsAndTheOutcomesANewPlatformStartsWith) {
  struct Word {
    const char* word;
    int ad, pay;
  } words[] = {{"success", CALL_SUCCESS, CALL_SUCCESS}, {"fail", CALL_FALIED, CALL_FALIED},
               {"skip", CALL_SKIPPED, -1},              {"cancel", -1, CALL_CANCEL},
               {"", -1, -1},                            {"Success", -1, -1}};
  for (const Word& w : words) {
    EXPECT_EQ(VYQPlatformInterface::AdStatusFromWord(w.word), w.ad) << w.word;
    EXPECT_EQ(VYQPlatformInterface::PayStatusFromWord(w.word), w.pay) << w.word;
  }
  VYQPlatformInterface::s_startAdStatus = CALL_SKIPPED;
  VYQPlatformInterface::s_startPayStatus = CALL_CANCEL;
  VYQPlatformInterface fresh;
  VYQPlatformInterface::s_startAdStatus = VYQPlatformInterface::s_startPayStatus = CALL_SUCCESS;
  EXPECT_EQ(fresh.SimulatedAdStatus, CALL_SKIPPED);
  EXPECT_EQ(fresh.SimulatedPayStatus, CALL_CANCEL);
}

TEST_F(SimulatedPlatform, TheStoreListsTheShopTableOnceItIsLoadedAndAnswersEachPurchase) {
  Start(false);
  platform->InitSdk(0);
  Frames(20);
  EXPECT_TRUE(heard.empty()) << "no list before the shop table is loaded";
  ASSERT_TRUE(Load("ShopInfo").ok);
  ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }, 60));
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_EQ(heard[0].entry, "PaymentDataList");
  const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQShopInfo>();
  ASSERT_NE(table, nullptr);
  const nlohmann::ordered_json& list = heard[0].record;
  EXPECT_EQ(list.value("mType", 0), 1);
  size_t withProduct = 0;
  for (const auto& row : *table) {
    if (row.ProductId().empty()) continue;
    ++withProduct;
    const nlohmann::ordered_json* item = nullptr;
    for (const auto& i : list["mValue"])
      if (i.value("mPayId", 0) == row.Id()) item = &i;
    ASSERT_NE(item, nullptr) << "row " << row.Id();
    EXPECT_EQ(item->value("mProductId", ""), row.ProductId());
    char price[32];
    std::snprintf(price, sizeof price, "$%.2f", double(row.Price()));
    EXPECT_EQ(item->value("mPrice", ""), price) << "row " << row.Id();
  }
  EXPECT_GT(withProduct, 0u);
  EXPECT_EQ(list["mValue"].size(), withProduct);
  Frames(20);
  EXPECT_EQ(heard.size(), 1u) << "the list goes out once";

  const VYQLogic::VYQShopInfo* row = nullptr;
  for (const auto& r : *table)
    if (!r.ProductId().empty()) row = &r;
  ASSERT_NE(row, nullptr);
  struct Case {
    const char* word;
    int status;
  } cases[] = {{"success", CALL_SUCCESS}, {"fail", CALL_FALIED}, {"cancel", CALL_CANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    sim->SimulatedPayStatus = VYQPlatformInterface::PayStatusFromWord(c.word);
    std::vector<std::shared_ptr<VYQPayData>> answers;
    platform->ToPay(row->Id(), [&](std::shared_ptr<VYQModelBase> r) { answers.push_back(std::dynamic_pointer_cast<VYQPayData>(r)); });
    EXPECT_TRUE(answers.empty()) << "answered after the call";
    ASSERT_TRUE(FramesUntil([&] { return !answers.empty(); }, 30));
    Frames(5);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]) << "a purchase record";
    const VYQPayData& a = *answers[0];
    EXPECT_EQ(a.mStatus, c.status);
    EXPECT_EQ(a.mPayId, row->Id());
    EXPECT_EQ(a.mPayType, VYQPayType::InApp) << "the game buys in-app";
    EXPECT_EQ(a.mProductId, row->ProductId());
    EXPECT_EQ(a.mPurchaseTime > 0, c.status == CALL_SUCCESS) << "paid ones carry their time";
  }
}

}  // namespace
TEST_F(SimulatedPlatform, AVideoToSaveIsCopiedIntoTheVideoAlbumAndAnsweredOnceThere) {
  Start(false);
  const std::string clip = eng::Paths::UserData() + "/clip-to-save.mp4";
  std::ofstream(clip, std::ios::binary) << "clip bytes";
  const std::string album = eng::Paths::UserData() + "/Gallery/VYQVideoAlbum";
  std::filesystem::remove_all(album);
  platform->CustomMethod(VYQSaveToGalleryMgr::kSaveVideoAction, VYQSaveToGalleryMgr::SaveVideoParam(clip));
  EXPECT_TRUE(heard.empty()) << "answered after the call";
  ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }, 60));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].entry, "OnVideoDownCallback");
  EXPECT_EQ(heard[0].record.value("mStatus", 0), CALL_SUCCESS);
  const std::string saved = heard[0].record.value("mPath", "");
  EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(album));
  std::ifstream in(saved, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "clip bytes");

  // Nothing to copy: logged, no answer.
  heard.clear();
  platform->CustomMethod(VYQSaveToGalleryMgr::kSaveVideoAction, clip);
  Frames(20);
  EXPECT_TRUE(heard.empty());
}

}  // namespace gametest
