// The first guided level played as a player would: its input script from the guide finger on the
// in-game form through the real frame loop to the win form, which ends the guide for good.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/support/test_text.h"

namespace playtest {
namespace {

TEST_F(ResultForms, FirstGuidedLevelPlaysFromTheGuideFingerToTheWinForm) {
  VYQJGameService::Instance()->GameData().SetIsGuide(true);
  LogCapture log;
  ASSERT_TRUE(PlayMap(1));
  VYQGameForm* form = VYQGameForm::Current();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return form->Node("GuideNode")->activeSelf(); }, 60)) << "the finger leads";
  EXPECT_FALSE(Open(10004)) << "the first guide's steps open no guide form";

  std::istringstream in(ReadFileText(std::string(SORVANE_FIXTURES) + "/game/levels/level_1.input"));
  std::ostringstream shifted;
  std::string line;
  const int offset = eng::Time::frameCount();
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int frame;
    if (line.empty() || line[0] == '#' || !(ls >> frame)) continue;
    std::string rest;
    std::getline(ls, rest);
    shifted << frame + offset << rest << '\n';
  }
  auto script = std::make_unique<eng::InputScript>();
  std::string error;
  ASSERT_TRUE(script->LoadText(shifted.str(), 1920, &error)) << error;
  const int last = script->lastFrame();
  engine->SetInputScript(std::move(script));
  const int gold = Gold();
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQWinForm::FormId) || Open(VYQWinStarForm::FormId); }, last - eng::Time::frameCount() + 600));
  EXPECT_FALSE(VYQJGameService::Instance()->GameData().IsGuide()) << "winning ends the guide for good";
  EXPECT_GT(Gold(), gold);
  EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
}  // namespace playtest
