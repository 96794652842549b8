// The entry base on a real framework object: accessors bound in order and emptied by Init, weak
// accessors after destruction, the tear-down order when the entry object is destroyed, shutdown
// types and the UI image loader's hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_resource_loader_base.h"
#include "core/entry/vyq_ui_image_cache.h"
#include "core_fixture.h"
#include "engine/render/camera.h"
#include "framework/base/base_component.h"
#include "framework/event/event_component.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"

namespace {

// Global, because the loader writes to it from inside the tear-down, where the test has no other
// hand in the calls.
std::vector<std::string> gOrder;

// Adds nothing to the entry base, so the hooks seen in these tests are the base's own.
class TestGameEntry : public VYQGameEntryBase {
  ENG_COMPONENT(TestGameEntry)
};

// Notes whether the framework was still running when the cache data was released. The event module
// serves as the probe: if it is present and not shut down, the longer text is recorded. Plain
// "release" therefore proves that the shutdown came first.
class CountingLoader : public VYQResourceLoaderComponentBase {
  ENG_COMPONENT(CountingLoader)
 public:
  void UnspawnAllCacheData() override {
    fw::EventComponent* events = fw::Framework::Get<fw::EventComponent>();
    gOrder.push_back(events && !events->isShutdown() ? "release (framework running)" : "release");
  }
};

// Counts the calls of the three hooks and does no work of its own.
struct ImageCache : IVYQUIImageCache {
  int cleaned = 0, registered = 0, unregistered = 0;
  void CleanCache() override { ++cleaned; }
  void RegisterAtlasHandler() override { ++registered; }
  void UnregisterAtlasHandler() override { ++unregistered; }
};

struct EntryBaseFixture : coretest::CoreFixture {
  void SetUp() override {
    CoreFixture::SetUp();
    // The list outlives a single test, so entries of the one before have to go.
    gOrder.clear();
  }
};

}  // namespace

TEST_F(EntryBaseFixture, BindsEveryFrameworkModuleAndInitEmptiesOnlyThose) {
  EXPECT_NE(VYQGameEntryBase::Base(), nullptr);
  EXPECT_NE(VYQGameEntryBase::Event(), nullptr);
  EXPECT_NE(VYQGameEntryBase::Setting(), nullptr);
  EXPECT_NE(VYQGameEntryBase::UI(), nullptr);
  EXPECT_NE(VYQGameEntryBase::WebRequest(), nullptr);
  EXPECT_NE(VYQGameEntryBase::Config(), nullptr);
  EXPECT_EQ(VYQGameEntryBase::Setting(), fw::Framework::Get<fw::SettingComponent>());

  auto* cameraObject = eng::GameObject::Create("UICamera");
  auto* camera = cameraObject->AddComponent<eng::Camera>();
  auto* loader = framework->AddComponent<CountingLoader>();
  auto* platform = framework->AddComponent<PlatformComponentBase>();
  VYQGameEntryBase::SetUICamera(camera);
  VYQGameEntryBase::SetMainCamera(camera);
  // One loader fills both the hotfix and the resource loader slot. That is enough here, since only
  // the pointers are compared.
  VYQGameEntryBase::SetHotfix(loader);
  VYQGameEntryBase::SetResourceLoader(loader);
  VYQGameEntryBase::SetPlatform(platform);

  // Init empties accessors and destroys nothing. Platform is cleared although it was set by hand,
  // while the cameras, the hotfix and the resource loader stay.
  VYQGameEntryBase::Init();
  EXPECT_EQ(VYQGameEntryBase::Base(), nullptr);
  EXPECT_EQ(VYQGameEntryBase::Event(), nullptr);
  EXPECT_EQ(VYQGameEntryBase::Config(), nullptr);
  EXPECT_EQ(VYQGameEntryBase::Platform(), nullptr) << "Platform is one of the twenty";
  EXPECT_EQ(VYQGameEntryBase::UICamera(), camera) << "the game's own accessors are kept";
  EXPECT_EQ(VYQGameEntryBase::MainCamera(), camera);
  EXPECT_EQ(VYQGameEntryBase::Hotfix(), loader);
  EXPECT_EQ(VYQGameEntryBase::ResourceLoader(), loader);

  // Immediate destruction, so the accessor has to read null on the next line without a frame in
  // between and without anyone resetting it.
  eng::DestroyImmediate(cameraObject);
  EXPECT_EQ(VYQGameEntryBase::UICamera(), nullptr) << "a destroyed component reads as not available";
}

TEST_F(EntryBaseFixture, DestroyingTheEntryTearsDownInOrder) {
  // The loader sits on the framework object and not on the entry object, so it still exists while
  // the entry is being destroyed and can be called from there.
  auto* loader = framework->AddComponent<CountingLoader>();
  VYQGameEntryBase::SetResourceLoader(loader);
  auto* entryObject = eng::GameObject::Create("GameEntry");
  entryObject->AddComponent<TestGameEntry>();
  Frames(1);

  // Capturing starts only now, so warnings written during set-up do not count towards the single
  // one expected.
  coretest::LogCapture log;
  // The flag must be down beforehand, or finding it set afterwards would say nothing about the
  // destruction.
  ASSERT_FALSE(VYQGameEntryBase::IsDestroy());
  eng::DestroyImmediate(entryObject);
  EXPECT_TRUE(VYQGameEntryBase::IsDestroy());
  EXPECT_EQ(gOrder, (std::vector<std::string>{"release"})) << "the loader is released after the framework shut down";
  // Shutting down does not take modules off the framework's list, so they can still be asked for
  // their state here.
  for (fw::FrameworkComponent* m : fw::Framework::Components()) EXPECT_TRUE(m->isShutdown()) << m->TypeName();
  ASSERT_EQ(log.Count(eng::LogType::Warning), 1) << "written whatever the debug gate says";
  EXPECT_TRUE(log.Contains("GameEntry OnDestroy"));
  EXPECT_TRUE(VYQGameEntryBase::IsDestroy()) << "never reset";
}

// With no loader set, the release step is passed over and the rest of the tear-down still runs.
// This also covers the deferred Destroy, which needs the frame below to take effect.
TEST_F(EntryBaseFixture, DestroyWithoutResourceLoaderStillWarns) {
  auto* entryObject = eng::GameObject::Create("GameEntry");
  entryObject->AddComponent<TestGameEntry>();
  coretest::LogCapture log;
  eng::Destroy(entryObject);
  Frames(1);
  EXPECT_TRUE(VYQGameEntryBase::IsDestroy());
  EXPECT_TRUE(gOrder.empty());
  EXPECT_TRUE(log.Contains("GameEntry OnDestroy"));
}

TEST_F(EntryBaseFixture, ShutdownTypesAndTheImageCache) {
  struct Case {
    fw::ShutdownType type;
    int cleaned;
  };
  const Case cases[] = {{fw::ShutdownType::None, 0}, {fw::ShutdownType::Restart, 1}, {fw::ShutdownType::Quit, 1}};
  for (const Case& c : cases) {
    // A fresh cache per row starts its count at 0. Being local, it is uninstalled again before the
    // row ends.
    ImageCache cache;
    VYQGameEntryBase::SetUIImageCache(&cache);
    VYQGameEntryBase::Shutdown(c.type);
    EXPECT_EQ(cache.cleaned, c.cleaned) << int(c.type);
    EXPECT_TRUE(VYQGameEntryBase::Base()->isShutdown()) << "the framework shuts down for every type";
    VYQGameEntryBase::SetUIImageCache(nullptr);
    // A framework that has shut down cannot serve the next row, so it is replaced. The accessors
    // must then be bound again, because they referred to modules of the destroyed object.
    eng::DestroyImmediate(framework);
    framework = fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
  }
  // Checked after the loop, since Quit is the last row and the engine itself is not replaced
  // between rows.
  EXPECT_TRUE(engine->quitRequested()) << "quit asks the engine to stop";
}

TEST_F(EntryBaseFixture, EnableAndDisableHookTheAtlasHandler) {
  ImageCache cache;
  VYQGameEntryBase::SetUIImageCache(&cache);
  auto* entryObject = eng::GameObject::Create("GameEntry");
  entryObject->AddComponent<TestGameEntry>();
  // Adding the component to an active object enables it at once, which registers the handler. From
  // then on, switching the object off and on gives one matching call each.
  EXPECT_EQ(cache.registered, 1);
  entryObject->SetActive(false);
  EXPECT_EQ(cache.unregistered, 1);
  entryObject->SetActive(true);
  EXPECT_EQ(cache.registered, 2);
  // Destroying an active entry disables it first, which brings the second unregister. An entry
  // that was already off would not be disabled again.
  eng::DestroyImmediate(entryObject);
  EXPECT_EQ(cache.unregistered, 2);

  // The game adds its entry before it installs the UI layer: installing then starts the handler,
  // and taking the cache away stops it.
  ImageCache late;
  // The first cache is taken out before the new entry is added, so that enabling the entry finds
  // none installed.
  VYQGameEntryBase::SetUIImageCache(nullptr);
  auto* first = eng::GameObject::Create("GameEntry");
  first->AddComponent<TestGameEntry>();
  VYQGameEntryBase::SetUIImageCache(&late);
  EXPECT_EQ(late.registered, 1);
  VYQGameEntryBase::SetUIImageCache(nullptr);
  EXPECT_EQ(late.unregistered, 1);
  eng::DestroyImmediate(first);
  EXPECT_EQ(late.unregistered, 1) << "a cache no longer installed is left alone";
}
