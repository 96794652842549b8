/*
 * Brings the game up inside the test process and takes it down again, so a test starts from reset
 * services. SetUp builds the engine, hangs the configuration and platform components on the
 * framework object, installs the game's wiring and then runs frames until the requested data
 * tables have answered. Results arrive as framework events while frames run, so the waits here are
 * limited by frame counts, not wall time. StartLevel and LoadTables build on that state and wait
 * in the same way.
 */
#include "tests/game/support/play_fixture.h"

#include <algorithm>

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/paths.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "platform/vyq_slide_component.h"
#include "startup/entry/game_services.h"

namespace playtest {

// The handler is bound to this object's address, and the destructor names the same pair again to
// remove it.
GameEvents::GameEvents() {
  VYQNotification::AddNotification(kGameChannel, fw::EventHandler::Of<&GameEvents::OnEvent>(this));
}
GameEvents::~GameEvents() {
  VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&GameEvents::OnEvent>(this));
}
// Events on the channel that carry another argument type are skipped, so names holds only
// VYQEventArgs entries.
void GameEvents::OnEvent(const void*, const fw::GameEventArgs& e) {
  if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) names.push_back(a->EventType);
}
int GameEvents::Count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }

void PlayFixture::SetUp() {
  ResetGameServicesForTests();
  eng::EngineOptions o;
  o.deterministic = true;
  o.renderEvery = renderEvery;  // by default frames are drawn when a test reads them back
  o.loadPrefs = false;
  // Read once here, so a fixture that wants pictures must set rendering before calling this SetUp,
  // as RenderedPlayFixture does.
  o.video = rendering ? eng::VideoMode::Offscreen : eng::VideoMode::None;
  engine = std::make_unique<eng::Engine>(o);
  framework = fw::CreateFrameworkObject();
  VYQGameEntryBase::BindFrameworkComponents();
  auto* config = framework->AddComponent<VYQConfigComponent>();
  VYQGameEntryBase::SetVYQConfig(config);
  VYQGameEntryBase::SetPlatform(framework->AddComponent<VYQSlideComponent>());  // the game's own, as the start scene adds it
  InstallGameServices();

  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  int pending = 0;
  // The sound and form tables too: a level plays sounds by id, and a test run on its own must not
  // find the sound table missing. The VIP tiers as well: a timed tier is active only by its row.
  for (const char* name : {"CommonInfo", "EntityInfo", "GameElementInfo", "GameLevelInfo", "MapLevelInfo", "SoundInfo",
                           "UIFormInfo", "VIPInfo"}) {
    ++pending;
    VYQLogic::DataTableExtension::LoadDataTable(tables, name, VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text),
                                                this);
  }
  auto* events = VYQGameEntryBase::Event();
  // Success and failure both count down, so a table that fails ends its share of the wait instead
  // of using up the 60 frames.
  auto done = [&pending](const void*, const fw::GameEventArgs&) { --pending; };
  events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
  events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(this, done));
  for (int i = 0; i < 60 && pending > 0; ++i) Frames();
  // The handlers refer to the local pending, so they must be gone before this function returns,
  // and the ASSERT below can return early.
  events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
  events->Unsubscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(this, done));
  ASSERT_EQ(pending, 0) << "the data tables did not load";
  VYQCommonService::Instance()->Clear();
  VYQCommonService::Instance()->InitData();  // the "Common" values of the table just loaded
  VYQJGameService::Instance()->ResetForTests();  // level play's catalogues from the tables just loaded
}

// The services are reset last, so whatever the engine's destruction still changes in them does not
// reach the next test.
void PlayFixture::TearDown() {
  engine.reset();
  ResetGameServicesForTests();
}

// Two waits in a row: up to 300 frames for the launcher to leave Loading, then up to 30 for the
// board to report GameReady.
bool PlayFixture::StartLevel(int mapId) {
  if (!LevelLauncher::Play(mapId)) return false;
  const bool shown = FramesUntil([] {
    auto* l = LevelLauncher::Current();
    return l && l->state() != LevelLauncher::State::Loading;
  });
  // Leaving Loading is not yet success, since any state but Shown fails; testing shown first also
  // keeps a null Current() from being dereferenced.
  if (!shown || LevelLauncher::Current()->state() != LevelLauncher::State::Shown) return false;
  return FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, 30);
}

// The handlers count every table result without looking at its name, so no other table load should
// be under way.
void PlayFixture::LoadTables(std::initializer_list<const char*> names) {
  int loaded = 0, failed = 0;
  auto* events = VYQGameEntryBase::Event();
  auto ok = [&loaded](const void*, const fw::GameEventArgs&) { ++loaded; };
  auto bad = [&failed](const void*, const fw::GameEventArgs&) { ++failed; };
  events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, ok));
  events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(&failed, bad));
  for (const char* name : names)
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), name,
                                                VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text), this);
  // Failures count towards the end of the wait: with three names, two loaded and one failed stop
  // it at once, and the ASSERT on failed then reports it.
  FramesUntil([&] { return loaded + failed == int(names.size()); }, 60);
  events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, ok));
  events->Unsubscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(&failed, bad));
  ASSERT_EQ(failed, 0) << "a table did not load";
  ASSERT_EQ(loaded, int(names.size()));
}

}  // namespace playtest
