// Screen adapters on phone profiles, UI entities shown inside a form (sorting above the form's
// canvas without stacking offsets), showing an entity from its table row, and clip registration.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/vyq_entity.h"
#include "engine/animation/animation.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/layers.h"
#include "framework/entity/entity_component.h"
#include "ui/forms/ui_entity.h"
#include "ui/forms/vyq_clip_animation.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

// Feeds fixed phone sizes into the screen adapters, shows and hides UI entities inside a form, and
// registers clips from a form object, checking positions, sorting orders and lookups after set
// numbers of frames. Each device case carries its screen and the results expected from it, and one
// parameterised test builds all the adapters for that case. The entity tests share an asset lookup
// that knows a single type id and must be removed again after each test. Most checks come after
// some frames have run; AdapterUi and VYQBgComponent are checked straight after being added.
struct AdapterCase {
  const char* name;
  int width, height, safeTop;
  bool notch;
  float inset;        // AdapterFullImage raises the top edge by this
  float safeDrop;     // SafeIphonex moves down by this
  float match;        // AdapterUi's match
  float bgScale;      // VYQBgComponent's scale factor
};
// Printed by GoogleTest in place of the struct's raw bytes. It is found through the argument's
// namespace, so it has to stay beside AdapterCase.
void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }


class AdapterTest : public UIFixture, public ::testing::WithParamInterface<AdapterCase> {
  // Starts from the machine's own profile and replaces just the four values a case varies; the
  // other fields still follow the machine that runs the test.
  eng::DeviceProfile Device() override {
    eng::DeviceProfile p = eng::Device::FromMachine();
    p.width = GetParam().width;
    p.height = GetParam().height;
    p.safeTop = GetParam().safeTop;
    p.notch = GetParam().notch;
    return p;
  }

 protected:
  // With no parent given the object goes under the fixture's root. Its last two placement vectors
  // are zero, so an offsetMax seen later was written by the adapter.
  eng::RectTransform* Child(const char* name, eng::Transform* parent = nullptr) {
    auto* go = eng::GameObject::Create(name, parent ? parent : root->transform());
    auto* rect = go->AddComponent<eng::RectTransform>();
    rect->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
    return rect;
  }
};

TEST_P(AdapterTest, FitTheScreenOnce) {
  const AdapterCase& c = GetParam();
  Frames(1);  // the root canvas takes its size
  EXPECT_FLOAT_EQ(ScreenAdapt::NotchInset(), c.inset);
  eng::RectTransform* full = Child("Full");
  full->gameObject()->AddComponent<AdapterFullImage>();
  eng::RectTransform* top = Child("TopBar");
  top->set_localPosition({0, 500, 0});
  top->gameObject()->AddComponent<SafeIphonex>();
  auto* canvasObject = eng::GameObject::Create("Canvas2");
  canvasObject->AddComponent<eng::RectTransform>();
  auto* scaler = canvasObject->AddComponent<eng::CanvasScaler>();
  // 0.5 is neither of the values the cases expect (0 or 1), so the check after adding AdapterUi
  // proves that it wrote the field.
  scaler->matchWidthOrHeight = 0.5f;
  canvasObject->AddComponent<AdapterUi>();
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);  // on creation
  eng::RectTransform* bg = Child("Bg");
  bg->gameObject()->AddComponent<VYQBgComponent>();
  EXPECT_NEAR(bg->localScale().x, c.bgScale, 1e-4f);
  EXPECT_NEAR(bg->localScale().z, c.bgScale, 1e-4f);

  eng::RectTransform* parent = Child("Parent");
  eng::RectTransform* art = Child("Art", parent);
  art->gameObject()->AddComponent<VYQBgResAdaptation>();
  Frames(2);
  EXPECT_FLOAT_EQ(full->offsetMax().y, c.inset);
  EXPECT_FLOAT_EQ(top->localPosition().y, 500 - c.safeDrop);
  EXPECT_FLOAT_EQ(art->offsetMax().y, c.inset);
  // The width is three quarters of the height after the inset is added. A parent 2000 high with an
  // inset of 132 would give 2132 / 4 * 3 = 1599.
  EXPECT_FLOAT_EQ(art->sizeDelta().x, (parent->rect().height + c.inset) / 4 * 3);
  // An adapter that ran again would add its shift twice: with a drop of 70 the bar would go from
  // 430 to 360.
  Frames(5);  // they act once
  EXPECT_FLOAT_EQ(full->offsetMax().y, c.inset);
  EXPECT_FLOAT_EQ(top->localPosition().y, 500 - c.safeDrop);
}

// The last case is tall but has no notch, which separates the two inputs: match 0 and scale 2400 /
// 1080 / 1.7777778 = 1.25 follow the proportions, while inset and drop stay 0. The drop is 70 for
// both notch cases although their insets differ. The lambda's names become part of the test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Phones, AdapterTest,
    ::testing::Values(AdapterCase{"Plain16by9", 1080, 1920, 0, false, 0, 0, 1, 1},
                      // A notch reported without an inset counts as 110.
                      AdapterCase{"NotchWithoutInset", 1080, 2340, 0, true, 110, 70, 0, 2340.0f / 1080 / 1.7777778f},
                      AdapterCase{"NotchWithInset", 1080, 2340, 132, true, 132, 70, 0, 2340.0f / 1080 / 1.7777778f},
                      AdapterCase{"TallWithoutNotch", 1080, 2400, 0, false, 0, 0, 0, 2400.0f / 1080 / 1.7777778f}),
    [](const ::testing::TestParamInfo<AdapterCase>& i) { return std::string(i.param.name); });

// ---- UI entities -----------------------------------------------------------------------------------

struct UIEntityTest : UIFixture {
  fw::EntityComponent* entities = nullptr;
  // The base set-up runs first because the entity component is fetched from the running game
  // entry.
  void SetUp() override {
    UIFixture::SetUp();
    entities = VYQGameEntryBase::Entity();
    entities->AddEntityGroup("Effect");
    // The lookup hands out a pointer, so the string is static and outlives the call. Type 501 is
    // the one known id; others give null, which is how a missing row is produced.
    EntityExtension::SetAssetLookup([](int typeId) -> const std::string* {
      static const std::string asset = "TestUIEntity";
      return typeId == 501 ? &asset : nullptr;
    });
  }
  // The lookup is installed through a static call and would otherwise stay in place for later
  // tests.
  void TearDown() override {
    EntityExtension::SetAssetLookup(nullptr);
    UIFixture::TearDown();
  }
  // Requests an entity and runs frames until the component can find it. The id is written even
  // when null is returned; an id of 0 means the request was refused, and then no frames run.
  UIEntity* Show(AttachEntityUI* owner, int& id) {
    auto data = std::make_shared<UIEntityData>(EntityExtensionBase::GenerateSerialId(), 501, owner);
    id = EntityExtension::ShowEntityByData<UIEntity>(entities, "Effect", 0, data);
    if (id == 0) return nullptr;
    FramesUntil([&] { return entities->GetEntity(id) != nullptr; });
    fw::Entity* e = entities->GetEntity(id);
    return e ? dynamic_cast<UIEntity*>(e->logic()) : nullptr;
  }
  static int CanvasOrder(UIEntity* e) { return e->gameObject()->GetComponent<eng::Canvas>()->sortingOrder(); }
  // Needs an asset with a child named Sparks that carries a particle renderer.
  static int ParticleOrder(UIEntity* e) {
    return e->gameObject()->Find("Sparks")->GetComponent<eng::ParticleSystemRenderer>()->sortingOrder;
  }
};

TEST_F(UIEntityTest, SortsAboveItsFormAndPutsEverythingBackWhenHidden) {
  AttachEntityUI* form = Open<AttachEntityUI>(kAttach);
  ASSERT_NE(form, nullptr);
  const int formOrder = form->CachedCanvas()->sortingOrder();
  EXPECT_EQ(formOrder, 10105);
  int id = 0;
  UIEntity* entity = Show(form, id);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->transform()->parent(), form->GetRectTransform());
  EXPECT_EQ(form->GetEntityList(), std::vector<UIEntity*>{entity});
  EXPECT_EQ(entity->gameObject()->layer(), eng::Layers::NameToLayer("UI"));
  EXPECT_EQ(entity->gameObject()->Find("Sparks")->layer(), eng::Layers::NameToLayer("UI"));
  // The form's order is added to the asset's own: 3 + 10105 = 10108 for the canvas and 7 + 10105 =
  // 10112 for the particles.
  EXPECT_EQ(CanvasOrder(entity), 3 + formOrder);
  EXPECT_EQ(ParticleOrder(entity), 7 + formOrder);

  entities->HideEntity(id);
  Frames(2);
  EXPECT_TRUE(form->GetEntityList().empty());
  // The old pointer is still readable because hiding returns the instance to a pool instead of
  // destroying it.
  EXPECT_EQ(CanvasOrder(entity), 3);
  EXPECT_EQ(ParticleOrder(entity), 7);

  // Shown again (the pooled instance): the same orders, not twice the offset.
  UIEntity* again = Show(form, id);
  ASSERT_NE(again, nullptr);
  // Had the first offset been left in place, the canvas would now sort at 3 + 2 * 10105 = 20213.
  EXPECT_EQ(CanvasOrder(again), 3 + formOrder);
  EXPECT_EQ(ParticleOrder(again), 7 + formOrder);
  EXPECT_EQ(form->GetEntityList().size(), 1u);
}

TEST_F(UIEntityTest, AnOwnerThatIsNotShownSendsTheEntityAway) {
  AttachEntityUI* form = Open<AttachEntityUI>(kAttach);
  ASSERT_NE(form, nullptr);
  form->gameObject()->SetActive(false);
  int id = 0;
  auto data = std::make_shared<UIEntityData>(EntityExtensionBase::GenerateSerialId(), 501, form);
  id = EntityExtension::ShowEntityByData<UIEntity>(entities, "Effect", 0, data);
  // The request itself is accepted, since row 501 exists; the entity is turned away later, once
  // the frames run. The Show helper does not fit here because it waits for the entity to appear.
  EXPECT_NE(id, 0);
  Frames(5);
  EXPECT_FALSE(entities->HasEntity(id));
  EXPECT_TRUE(form->GetEntityList().empty());
}

TEST_F(UIEntityTest, ShowByDataNeedsDataAndARow) {
  LogCapture log;
  EXPECT_EQ(EntityExtension::ShowEntityByData<UIEntity>(entities, "Effect", 0, nullptr), 0);
  EXPECT_TRUE(log.Contains("Data is invalid."));
  auto data = std::make_shared<UIEntityData>(EntityExtensionBase::GenerateSerialId(), 777, nullptr);
  EXPECT_EQ(EntityExtension::ShowEntityByData<UIEntity>(entities, "Effect", 0, data), 0);
  EXPECT_TRUE(log.Contains("Can not load entity id '777' from data table."));
}

// ---- clips ---------------------------------------------------------------------------------------

using ClipAnimationTest = UIFixture;

TEST_F(ClipAnimationTest, RegistersTheFormsOpenAndCloseClips) {
  auto* go = eng::GameObject::Create("Form");
  // Keeping the object inactive lets openClip be set before activation, when the component has to
  // register it.
  go->SetActive(false);
  auto* clips = go->AddComponent<VYQClipAnimation>();
  clips->openClip = std::make_shared<eng::AnimationClip>();
  go->SetActive(true);
  // The test adds no Animation itself, so finding one shows that the clip component brings it.
  eng::Animation* animation = go->GetComponent<eng::Animation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(clips->CachedAnimation(), animation);
  EXPECT_EQ(animation->GetClip("OpenForm"), clips->openClip.get());
  // No close clip was assigned, so nothing may be registered under that name.
  EXPECT_EQ(animation->GetClip("CloseForm"), nullptr);
}

}  // namespace
