// Orientation layouts on the demo prefab (templates copied onto the real elements, left- and
// right-hand positions, the first template of a path winning, the switch callback) and the
// memory-based resolution: levels by memory, the design size fitted to the screen's ratio, and the
// same size set again on every resume.
#include <string>
#include <vector>

#include "engine/device/device.h"
#include "periphery_fixture.h"
#include "ui/forms/vyq_dynamic_set_resolution.h"
#include "ui/forms/vyq_ui_orientation.h"

namespace {

using eng::Vector3;

/// Every line written to the engine's log while it lives.
struct AllLines {
  std::vector<std::string> lines;
  int id = eng::Log::AddListener([this](const std::string& t, const std::string&, eng::LogType) { lines.push_back(t); });
  ~AllLines() { eng::Log::RemoveListener(id); }
  bool Contains(const std::string& s) const {
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
};

class OrientationTest : public periphery::UiFixture {
 protected:
  Vector3 Pos(const std::string& path) const { return Find(path)->transform()->position(); }
};

class ResolutionTest : public periphery::UiFixture {
 protected:
  void TearDown() override {
    eng::Device::ResetForTests();
    UiFixture::TearDown();
  }
  void UseMemory(int mb) {
    eng::DeviceProfile p = eng::Device::profile();
    p.systemMemoryMB = mb;
    eng::Device::Use(p);
  }
};

}  // namespace

TEST_F(OrientationTest, TemplatesPlaceTheRealElements) {
  Load("Orientation");
  auto* o = Get<VYQUIOrientation>("Screen");
  EXPECT_EQ(o->GetOrientation(), VYQUIOrientation::Orientation::PORTRAIT);
  // Enabled on an upright screen: the portrait templates' places.
  EXPECT_EQ(Pos("Screen/Content/Button"), Pos("Screen/PORTRAIT/Content/Button"));
  EXPECT_EQ(Pos("Screen/Content/Title"), Pos("Screen/PORTRAIT/Content/Title"));
  EXPECT_EQ(o->contents().size(), 3u) << "Content, Content/Title and Content/Button have a template and an element";

  int calls = 0;
  o->SetCallBreak([&] { ++calls; });
  o->DoLandscape();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(o->GetOrientation(), VYQUIOrientation::Orientation::LANDSCAPE);
  EXPECT_EQ(Pos("Screen/Content/Button"), Pos("Screen/LANDSCAPE/Content/Button"));
  auto* button = dynamic_cast<eng::RectTransform*>(Find("Screen/Content/Button")->transform());
  EXPECT_EQ(button->sizeDelta(), (eng::Vector2{420, 150}));

  // Left hand in landscape takes only the position of the LEFT template.
  o->DoLeft();
  EXPECT_EQ(o->GetLeftRightHand(), VYQUIOrientation::LeftRightHand::Left);
  EXPECT_EQ(Pos("Screen/Content/Button"), Pos("Screen/LANDSCAPE/LEFT/Content/Button"));
  const Vector3 left = Pos("Screen/Content/Button");
  o->CheckLeftRight();
  EXPECT_EQ(Pos("Screen/Content/Button"), left);
  o->DoRight();  // no RIGHT templates: nothing moves
  EXPECT_EQ(Pos("Screen/Content/Button"), left);
  o->DoPortrait();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Pos("Screen/Content/Button"), Pos("Screen/PORTRAIT/Content/Button"));

  // A wide screen reads as landscape without applying anything.
  eng::Screen::SetResolution(1920, 1080);
  o->CheckOrientation();
  EXPECT_EQ(o->GetOrientation(), VYQUIOrientation::Orientation::LANDSCAPE);
  EXPECT_EQ(Pos("Screen/Content/Button"), Pos("Screen/PORTRAIT/Content/Button"));
  // The routine form waits for the next physics step.
  o->StartCoroutine(o->OnLandscape());
  EXPECT_NE(Pos("Screen/Content/Button"), Pos("Screen/LANDSCAPE/Content/Button"));
  Frames(3);
  EXPECT_EQ(Pos("Screen/Content/Button"), Pos("Screen/LANDSCAPE/Content/Button"));
}

TEST_F(OrientationTest, TheFirstTemplateOfAPathWins) {
  auto* rootGo = eng::GameObject::Create("Root");
  rootGo->AddComponent<eng::RectTransform>();
  auto make = [](const char* name, eng::Transform* parent, eng::Vector2 pos) {
    auto* g = eng::GameObject::Create(name, parent);
    auto* rt = g->AddComponent<eng::RectTransform>();
    rt->set_anchoredPosition(pos);
    return g;
  };
  auto* portrait = make("PORTRAIT", rootGo->transform(), {0, 0});
  make("Item", portrait->transform(), {100, 0});
  make("Item", portrait->transform(), {200, 0});
  auto* nested = make("Group", portrait->transform(), {0, 0});
  auto* inner = make("LANDSCAPE", nested->transform(), {0, 0});  // a template name restarts the path
  make("Other", inner->transform(), {300, 0});
  make("Item", rootGo->transform(), {0, 0});
  make("Other", rootGo->transform(), {0, 0});
  auto* o = rootGo->AddComponent<VYQUIOrientation>();
  ASSERT_TRUE(o->portraitTemplates().count("Item"));
  EXPECT_EQ(o->portraitTemplates().at("Item")->anchoredPosition().x, 100);
  EXPECT_TRUE(o->portraitTemplates().count("Other")) << "the nested template's subtree starts an empty path";
  EXPECT_FALSE(o->portraitTemplates().count("Group/LANDSCAPE"));
  EXPECT_EQ(rootGo->Find("Item")->transform()->position().x, rootGo->Find("PORTRAIT")->transform()->position().x + 100);
}

TEST_F(ResolutionTest, LevelsByMemory) {
  Load("Orientation");
  auto* r = root->GetComponent<VYQDynamicSetResolution>();
  ASSERT_NE(r, nullptr);
  struct Case {
    int memory;
    VYQDynamicSetResolution::RAMRunLevel level;
    int width;
  };
  using L = VYQDynamicSetResolution::RAMRunLevel;
  const Case cases[] = {{800, L::RAM5M, 720}, {2048, L::RAM1G, 900}, {3000, L::RAM2G, 1080}, {4096, L::RAM3G, 1080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    UseMemory(c.memory);
    AllLines log;
    r->CheckRAMRunLevel();
    EXPECT_EQ(r->RAMLevel(), c.level);
    EXPECT_EQ(r->DesignWidth, c.width);
    EXPECT_TRUE(log.Contains(">>> RAM Level " + std::to_string(c.memory) + " / "));
    EXPECT_TRUE(log.Contains(">>> DesignWidth " + std::to_string(c.width) + " DesignHeight "));
  }
  // Above 4 GB the level stays where it was (here: as the last call left it, or as set).
  r->set_RAMLevel(L::Default);
  UseMemory(6000);
  r->CheckRAMRunLevel();
  EXPECT_EQ(r->RAMLevel(), L::Default);
  EXPECT_EQ(r->DesignWidth, 1080) << "the design size of DesignList[0]";
}

TEST_F(ResolutionTest, DesignSizeFittedOnceAndSetAgainOnResume) {
  Load("Orientation");
  auto* r = root->GetComponent<VYQDynamicSetResolution>();
  ASSERT_NE(r, nullptr);
  UseMemory(800);  // design 720 x 1280
  eng::Screen::SetResolution(1080, 2340);
  r->OnApplicationPause(false);
  EXPECT_EQ(eng::Screen::width(), 1080) << "nothing before the first call from outside";

  AllLines log;
  r->SetDesignContentScale();
  EXPECT_EQ(eng::Screen::width(), 721);
  EXPECT_EQ(eng::Screen::height(), 1560);
  EXPECT_TRUE(log.Contains("强制降低分辨率 目标分辨率为：721 1560  当前分辨率：1080 2340"));
  for (int resume = 0; resume < 3; ++resume) {
    r->OnApplicationPause(true);
    r->OnApplicationPause(false);
    EXPECT_EQ(eng::Screen::width(), 721) << "the same size on every resume, no flip by one";
    EXPECT_EQ(eng::Screen::height(), 1560);
  }
}

TEST_F(ResolutionTest, NothingSetWhenTheDesignIsNotSmaller) {
  Load("Orientation");
  auto* r = root->GetComponent<VYQDynamicSetResolution>();
  ASSERT_NE(r, nullptr);
  UseMemory(3000);  // design 1080 x 1920 on a 1080-wide screen
  eng::Screen::SetResolution(1080, 2340);
  r->SetDesignContentScale();
  EXPECT_EQ(eng::Screen::width(), 1080);
  EXPECT_EQ(eng::Screen::height(), 2340);
  EXPECT_EQ(r->ScaleWidth, 0);

  // A height set in the scene without a width stops the computation.
  r->ScaleHeight = 900;
  UseMemory(800);
  r->SetDesignContentScale();
  EXPECT_EQ(eng::Screen::width(), 1080);
}
