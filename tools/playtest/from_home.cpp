#include "tools/playtest/from_home.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include "core/entry/vyq_game_entry_base.h"
#include "devserver/dev_server.h"
#include "devserver/game_protocol.h"
#include "devserver/package_builder.h"
#include "engine/assets/asset.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "framework/procedure/procedure.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "home/form/vyq_home_form.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_guide_form.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_scene.h"
#include "ui/images/vyq_image_records.h"
#include "tools/playtest/content_server.h"
#include "tools/playtest/finger.h"
#include "tools/playtest/player.h"
#include "tools/playtest/temp_home.h"
#include "tools/playtest/walk.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

/// The name of the procedure the start-up is in ("" before the first).
std::string CurrentProcedure() {
  fw::ProcedureComponent* procedures = VYQGameEntryBase::Procedure();
  auto* now = procedures ? procedures->currentProcedure() : nullptr;
  if (!now) return {};
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*now).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(*now).name();
  std::free(name);
  return out;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "playtest: %s\n", why.c_str());
  return 1;
}

}  // namespace

int RunFromHome(const FromHomeOptions& options) {
  TempHome home("sorvane-playtest-home", options.keepHome);
  std::string why;
  std::unique_ptr<dev::DevServer> server;
  std::string url;
  if (options.server) {
    server = StartContentServer(options.contentRoot, options.assetsDir, &why);
    if (!server) return Fail(why);
    url = server->BaseUrl();
  } else {
    url = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/";
  }
  setenv("SORVANE_CONTENT_URL", url.c_str(), 1);
  setenv("SORVANE_COMMON_URL", url.c_str(), 1);

  // The game's own start: engine, services, the start scene with the player's content address.
  eng::EngineOptions eo;
  eo.video = options.headless ? eng::VideoMode::Offscreen : eng::VideoMode::Window;
  eo.deterministic = true;
  eo.renderEvery = eo.video == eng::VideoMode::Offscreen ? 0 : 1;
  eo.width = eng::Device::width();
  eo.height = eng::Device::height();
  eo.title = "Sorvane playtest - from home";
  eng::Engine engine(eo);
  eng::Device::ApplyToScreen();
  InstallGameServices();
  if (!engine.graphics()) return Fail("no graphics device");
  for (auto it = options.contents.rbegin(); it != options.contents.rend(); ++it) eng::Assets::AddOverrideRoot(*it);
  StartSceneOptions start;
  start.contentUrl = url;
  BuildStartScene(start);

  Walk walk(engine, {options.headless, options.shots});
  // The start-up chain to its first screen: home, or a new player's first level.
  std::string chain, procedure;  // the procedures it went through, the one it is in
  auto firstScreen = [&chain, &procedure] {
    if (const std::string now = CurrentProcedure(); !now.empty() && now != procedure) {
      chain += (chain.empty() ? "" : " > ") + now;
      procedure = now;
    }
    return HomeIdle() || VYQGameLoadForm::Current() || BoardReady();
  };
  if (walk.To(firstScreen, 0, true, &why) != Outcome::Ok)
    return Fail("the start-up chain (" + chain + ") did not reach its first screen: " + why);
  std::printf("playtest: start-up %s; the first screen is %s\n", chain.c_str(),
              HomeIdle() ? "the home form" : "the level load form of the first level");
  std::fflush(stdout);

  std::map<int, Plan> plans;  // by map id
  int last = 0;               // the last level won
  for (;;) {
    // From home by its Play, from a win by the level choice, through the load form to the board.
    const Outcome o = walk.To(BoardReady, 120, true, &why);
    if (o == Outcome::NoMedia) {
      Result r;
      r.why = why;
      PrintResult(Walk::LoadingLevel() > 0 ? Walk::LoadingLevel() : last + 1, r);
      return 1;
    }
    if (o != Outcome::Ok) return Fail((last ? "after level " + std::to_string(last) + ": " : "") + why);
    const VYQLevelData* current = VYQGameService::Instance()->CurrentLevel();
    const int level = current ? current->Level : 0;
    if (level <= last) return Fail("level " + std::to_string(level) + " came after level " + std::to_string(last));
    const VYQLogic::VYQMapLevelInfo* map = VYQJGameService::Instance()->MapLevel();
    Result r;
    if (!map) {
      r.why = "the board shows no map level";
      PrintResult(level, r);
      return 1;
    }
    auto plan = plans.find(map->Id());
    if (plan == plans.end()) {
      Plan p;
      if (!PlanLevel(options.roots, map->Id(), p, &r.why)) {
        r.why = "map " + std::to_string(map->Id()) + ": " + r.why;
        PrintResult(level, r);
        return 1;
      }
      plan = plans.emplace(map->Id(), std::move(p)).first;
    }
    Player player(engine, {options.headless, options.shots}, level, *plan->second.rules, plan->second.solution);
    r = player.Play();
    if (r.won && walk.To(WinFormOpen, 0, true, &why) != Outcome::Ok) {
      r.won = false;
      r.why = "the game called the level won but its win form did not come: " + why;
    }
    PrintResult(level, r);
    if (!r.won) return 1;
    last = level;
    if (level >= options.last) break;
  }
  // Every downloaded level's clip was fetched while the player was still playing the ones before:
  // no level after the shipped ones waits for its download.
  std::string waited, ahead;
  for (const auto& [level, there] : walk.fetchedAhead) (there ? ahead : waited) += " " + std::to_string(level);
  if (!walk.fetchedAhead.empty())
    std::printf("playtest: downloaded levels fetched ahead:%s%s%s\n", ahead.empty() ? " none" : ahead.c_str(),
                waited.empty() ? "" : "; waited for:", waited.c_str());
  std::fflush(stdout);
  if (!waited.empty() && options.server)
    return Fail("the preload did not fetch the clip of level" + waited + " before the player entered it");
  // The player leaves the last level through its result forms back home: the way home shows the
  // last level passed, whose clip is on disk, so no download stands in it even without a server.
  if (walk.To(HomeIdle, 30, false, &why) != Outcome::Ok)
    return Fail("after level " + std::to_string(last) + ": home did not come back: " + why);
  return 0;
}

}  // namespace playtest
