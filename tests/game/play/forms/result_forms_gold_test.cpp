// The gold counter while a result form is up over the level: one counter shows, the form's own
// (the level's is hidden until the form goes), on the left like the home form's, stars on the
// right; the reward coins land on that counter and it then shows the new total.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_component.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/result_forms_fixture.h"
#include "ui/widgets/vyq_fly_coin_node.h"

namespace playtest {
namespace {

// The same prop id that the fixture's Gold() reads, so the counter on screen and the balance in
// the tests are about one prop.
constexpr int kGold = 101;
constexpr int kStars = 102;

// One way for a result form to come up. The name becomes the test's suffix, so it has to be unique
// and made of letters, digits or underscores.
struct GoldCase {
  const char* name;
  int formId;
  bool coins;  // the form pays gold and flies it
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const GoldCase& c, std::ostream* os) { *os << c.name; }

class ResultFormsGold : public ResultForms, public ::testing::WithParamInterface<GoldCase> {
 protected:
  /// Every counter of `prop` the player can see, over all open forms.
  std::vector<VYQPropItem*> Shown(int prop) {
    std::vector<VYQPropItem*> all, shown;
    UI()->instanceRoot()->GetComponentsInChildren(all, false);
    // Being under an open form is not enough: a counter with a switched-off parent is filtered out
    // here, which is how a hidden level counter drops out of the count.
    for (VYQPropItem* p : all)
      if (p->PropId() == prop && p->gameObject()->activeInHierarchy()) shown.push_back(p);
    return shown;
  }
  static bool Under(eng::GameObject* go, eng::GameObject* root) {
    // Climbs from the object itself, so the root counts as being under itself; running out of
    // parents means another tree.
    for (eng::Transform* t = go->transform(); t; t = t->parent())
      if (t == root->transform()) return true;
    return false;
  }
  static float ScreenMiddleX() {
    // Corners 0 and 2 are diagonal opposites, so the mean of their x values is the middle. The
    // in-game form must be up, as its rectangle stands for the screen.
    eng::Vector3 c[4];
    dynamic_cast<eng::RectTransform*>(VYQGameForm::Current()->transform())->GetWorldCorners(c);
    return (c[0].x + c[2].x) / 2;
  }
};

TEST_P(ResultFormsGold, OneCounterShowsOnTheHomeSideAndTheCoinsLandOnIt) {
  const GoldCase& c = GetParam();
  // The time-up form has to follow a real loss, while the two win forms are opened directly with
  // the level they pay for.
  if (c.formId == VYQGameTimeForm::FormId) {
    LoseMap2(GameRestartType::None);
  } else {
    ASSERT_TRUE(PlayMap(2));
    ASSERT_EQ(Shown(kGold).size(), 1u) << "the level's own counter";
    const VYQLevelData level = PictureLevel(2, 9102);
    // The star count depends on the level's clock, so the level is started and its time set to
    // full before the star form opens.
    if (c.formId == VYQWinStarForm::FormId) {
      VYQGameService::Instance()->StartLevel(level);
      auto* game = VYQJGameService::Instance();
      game->SetTimeLeft(game->LevelTime());
    }
    UIExtension::OpenUIForm(UI(), c.formId, fw::UserData(level));
  }
  ASSERT_TRUE(WaitOpen(c.formId));
  eng::GameObject* form = FormRoot(c.formId);
  VYQGameForm* level = VYQGameForm::Current();
  ASSERT_NE(level, nullptr);

  std::vector<VYQPropItem*> gold = Shown(kGold);
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_TRUE(Under(gold[0]->gameObject(), form)) << "the form's counter, not the level's under the dimmer";
  EXPECT_FALSE(level->GoldCounterShown());
  const float middle = ScreenMiddleX();
  EXPECT_LT(gold[0]->transform()->position().x, middle) << "gold on the left, as on the home form";
  if (c.formId == VYQWinStarForm::FormId) {
    std::vector<VYQPropItem*> stars = Shown(kStars);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_GT(stars[0]->transform()->position().x, middle) << "stars on the right, as on the home form";
  }

  if (c.coins) {
    std::vector<VYQFlyCoinNode*> flights;
    // Inactive children are included, since the coin node may not be switched on yet.
    form->GetComponentsInChildren(flights, true);
    ASSERT_EQ(flights.size(), 1u);
    VYQFlyCoinNode* fly = flights[0];
    // Where each coin was last seen: a coin stands on its end point in its last frame of flight.
    std::map<size_t, eng::Vector3> last;
    // Before the start and after the landing no coin is active; this flag tells the two apart, so
    // the wait cannot end before the flight.
    bool flew = false;
    eng::Text* count = gold[0]->gameObject()->Find("TextNum")->GetComponent<eng::Text>();
    // The gold is already paid when the form is up, so the old total is worked back: a balance of
    // 57 after a reward of 7 must still read "50".
    const std::string before = std::to_string(Gold() - Logic<WinRewardFormBase>(c.formId)->GoldAmount());
    const bool landed = FramesUntil([&] {
      bool flying = false;
      for (size_t i = 0; i < fly->Coins().size(); ++i)
        if (eng::Image* coin = fly->Coins()[i].get(); coin && coin->gameObject()->activeSelf()) {
          last[i] = coin->transform()->position();
          flying = true;
        }
      if (flying) {
        EXPECT_EQ(count->text(), before) << "the counter waits for the coins";
      }
      flew = flew || flying;
      return flew && !flying;
    }, 400);
    ASSERT_TRUE(landed) << "the coins flew and landed";
    // One entry per coin index, so this also shows that each coin was seen in flight at least
    // once.
    EXPECT_EQ(last.size(), size_t(fly->coinCount));
    const eng::Vector3 icon = gold[0]->gameObject()->Find("ImageIcon")->transform()->position();
    for (const auto& [i, p] : last) {
      EXPECT_NEAR(p.x, icon.x, 0.5f) << "coin " << i;
      EXPECT_NEAR(p.y, icon.y, 0.5f) << "coin " << i;
    }
    Frames(2);
    EXPECT_EQ(count->text(), std::to_string(Gold())) << "the counter counts the coins in";
  }
  EXPECT_EQ(Shown(kGold).size(), 1u) << "still one counter after the opening animation";

  UIExtension::CloseUIForm(UI(), c.formId);
  Frames(2);
  gold = Shown(kGold);
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_TRUE(Under(gold[0]->gameObject(), level->gameObject())) << "the level's counter is back";
}

// The coins flag is false for the time-up form, which pays nothing, so that case skips the flight
// and checks just the counters.
INSTANTIATE_TEST_SUITE_P(Forms, ResultFormsGold,
                         ::testing::Values(GoldCase{"Win", VYQWinForm::FormId, true},
                                           GoldCase{"WinWithStars", VYQWinStarForm::FormId, true},
                                           GoldCase{"TimeUp", VYQGameTimeForm::FormId, false}),
                         [](const ::testing::TestParamInfo<GoldCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace playtest
