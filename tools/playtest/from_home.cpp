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
#include "tools/playtest/finger.h"
#include "tools/playtest/player.h"
#include "tools/playtest/temp_home.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

/// A loopback port that was free a moment ago and has nobody listening now.
int ClosedLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 9;  // the discard port: nothing listens there on a test machine either
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 9;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

/// The build's "content" folder: the executable sits in <build>/tools.
std::string DefaultContentRoot() {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) return {};
  return (exe.parent_path().parent_path() / "content").string();
}

fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }

/// The open forms (their logic), in the UI module's order.
std::vector<UGuiForm*> OpenForms() {
  std::vector<UGuiForm*> out;
  if (fw::UIComponent* ui = UI())
    for (fw::UIForm* f : ui->GetAllLoadedUIForms())
      if (auto* logic = dynamic_cast<UGuiForm*>(f->logic()); logic && logic->available()) out.push_back(logic);
  return out;
}

std::string FormName(const UGuiForm* form) {
  if (!form) return "?";
  std::string name = form->gameObject()->name();
  if (const size_t p = name.find("(Clone)"); p != std::string::npos) name.erase(p);
  return name;
}

std::string OpenFormNames() {
  std::string names;
  for (UGuiForm* f : OpenForms()) names += (names.empty() ? "" : ", ") + FormName(f);
  return names.empty() ? "none" : names;
}

template <class T>
bool IsA(const UGuiForm* f) {
  return dynamic_cast<const T*>(f) != nullptr;
}

/// Only forms of these kinds are open (a passing tip never counts).
template <class... T>
bool OnlyOpen() {
  for (UGuiForm* f : OpenForms())
    if (!(IsA<VYQMsgDialog>(f) || ... || IsA<T>(f))) return false;
  return true;
}

bool Tappable(eng::GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  auto* b = go->GetComponent<eng::Button>();
  return b && b->IsInteractable();
}

/// A button's name as words are compared: lower case, without '_'.
std::string Plain(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != '_') out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

/// The first tappable button under `root` (depth first) whose plain name is `plain`.
eng::GameObject* FindButton(eng::GameObject* root, const std::string& plain) {
  if (!root || !root->activeInHierarchy()) return nullptr;
  if (Plain(root->name()) == plain && Tappable(root)) return root;
  eng::Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (eng::GameObject* hit = FindButton(t->GetChild(i)->gameObject(), plain)) return hit;
  return nullptr;
}

/// The button a player leaves a result or notice form by: the one that goes on, else the one that
/// closes it, else the one home.
eng::GameObject* WayOn(UGuiForm* form) {
  for (const char* name : {"buttoncontinue", "buttonnext", "buttonok", "buttonconfirm", "buttonclose", "buttonhome"})
    if (eng::GameObject* b = FindButton(form->gameObject(), name)) return b;
  return nullptr;
}

/// The form the game shows after a won level.
bool WinFormOpen() {
  for (UGuiForm* f : OpenForms())
    if (IsA<VYQWinForm>(f) || IsA<VYQWinStarForm>(f)) return true;
  return false;
}

/// The level choice form (11007), found by its id: its cards are known by their paths in its prefab.
UGuiForm* LevelChoiceForm() {
  fw::UIComponent* ui = UI();
  return ui ? UIExtension::GetUIForm(ui, WinForms::kLevelChoiceForm) : nullptr;
}

/// The home form is up with nothing over it: its Play can be tapped.
/// The home screen's tab bar, which opens with the home form and stays over it.
bool IsHomeTabBar(const UGuiForm* f) {
  return f && VYQHomeForm::Current() && f == UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQHomeForm::kHubFormId);
}

bool HomeIdle() {
  VYQHomeForm* home = VYQHomeForm::Current();
  if (!home || !home->available() || VYQGameForm::Current() || VYQGameLoadForm::Current()) return false;
  for (UGuiForm* f : OpenForms())
    if (!IsA<VYQMsgDialog>(f) && !IsA<VYQHomeForm>(f) && !IsHomeTabBar(f)) return false;
  return true;
}

/// A level's board is up and waiting for its first touch, with nothing over it.
bool BoardReady() {
  VYQGameForm* form = VYQGameForm::Current();
  if (!form || !VYQMapEntity::Current() || VYQJGameService::Instance()->Status() != GameEnumStatus::GameReady)
    return false;
  if (VYQGameLoadForm::Current() || !OnlyOpen<VYQGameForm>()) return false;
  // An armed prop waits for a block to act on; the player puts it down first.
  eng::GameObject* tip = form->gameObject()->Find("Content/Bottom/PropTipNode");
  return !(tip && tip->activeInHierarchy());
}

/// Ok: the wanted screen came (Walk::To), or nothing stands in the way yet (Walk::Act).
enum class Outcome { Ok, NoMedia, Stuck };

/// Frames the game on, tapping the way a player goes on through the forms that open, until a
/// wanted screen shows.
class Walk {
 public:
  Walk(eng::Engine& engine, const FromHomeOptions& options) : engine_(engine), options_(options), finger_(engine) {
    finger_.onFrame = [this](double ms) {
      if (!options_.headless && ms < 1000.0 / 60)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1000.0 / 60 - ms));
    };
  }

  /// Until `done` holds for `settle` frames in a row (a popup that comes a moment after the board
  /// must not cut into the first drag). `takeChoice`: at the level choice form take its first free
  /// level (else close it). `why` tells what stood in the way when the screen does not come.
  Outcome To(const std::function<bool()>& done, int settle, bool takeChoice, std::string* why) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
    int held = 0;
    for (int frame = 0;; ++frame) {
      NoteLevelEntry();
      held = done() ? held + 1 : 0;
      if (held > settle) return Outcome::Ok;
      if (held == 0) {
        const Outcome o = Act(takeChoice, why);
        if (o != Outcome::Ok) return o;
      }
      // Frames are counted in game time and downloads in real time: give up only when both ran out.
      if (frame >= kWaitFrames && std::chrono::steady_clock::now() >= end) {
        *why = "the next screen did not come; open forms: " + OpenFormNames();
        return Outcome::Stuck;
      }
      if (frame >= kWaitFrames) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      finger_.Frame();
    }
  }

  /// Levels whose clip is downloaded (not shipped) by whether it was on disk when the load form
  /// opened for them: the preload queue fetches what the level choices offer ahead of the player.
  std::map<int, bool> fetchedAhead;

  /// The level the load form is preparing (0 when none is open).
  static int LoadingLevel() {
    VYQGameLoadForm* load = VYQGameLoadForm::Current();
    return load ? load->LevelData().Level : 0;
  }

 private:
  /// The first look at a load form for a level: was the level's clip already there?
  void NoteLevelEntry() {
    const int level = LoadingLevel();
    if (level == enteringLevel_) return;
    enteringLevel_ = level;
    if (level <= 0 || fetchedAhead.count(level)) return;
    const VYQImageInfo* row = VYQGameLoadForm::Current()->LevelData().GetImageInfo();
    if (row && row->IsLocal != 1) fetchedAhead[level] = VYQVideoService::Instance()->HasDownloadedVideo(*row);
  }

  static constexpr int kWaitFrames = 3600;  // one minute of game time
  static constexpr int kWaitSeconds = 60;
  static constexpr int kShownFrames = 30;   // a form's opening has settled
  static constexpr int kRetapFrames = 90;   // a tap that did nothing is tried again
  static constexpr int kMaxTaps = 4;

  /// One look at the screen: taps the way on when a form waits for the player.
  Outcome Act(bool takeChoice, std::string* why) {
    std::vector<UGuiForm*> open = OpenForms();
    std::map<const UGuiForm*, int> seen;
    for (UGuiForm* f : open) seen[f] = shown_.count(f) ? shown_[f] + 1 : 1;
    // A form that went away starts afresh when it opens again.
    for (auto& [f, frames] : shown_)
      if (!seen.count(f)) {
        sinceTap_.erase(f);
        taps_.erase(f);
        if (lastTapped_ == f) lastTapped_ = nullptr;
      }
    shown_ = seen;
    for (UGuiForm* f : open)
      if (auto* confirm = dynamic_cast<VYQConfirmForm*>(f)) {
        // The load form's retry-or-home dialog: the level's clip (or its layout) did not come.
        const std::string text = confirm->MessageText() ? confirm->MessageText()->text() : std::string();
        if (VYQGameLoadForm::Current()) {
          *why = "no media (the level load form shows its retry-or-home dialog: \"" + text + "\")";
          return Outcome::NoMedia;
        }
        *why = "a dialog asks \"" + text + "\"; open forms: " + OpenFormNames();
        return Outcome::Stuck;
      }
    // The load form covers the screen until the level (or home) is up: nothing to tap under it.
    if (VYQGameLoadForm::Current()) return Outcome::Ok;
    // Only the topmost form takes a touch (a passing tip aside): forms under it are covered.
    UGuiForm* top = nullptr;
    for (UGuiForm* f : open)
      if (!IsA<VYQMsgDialog>(f) && (!top || f->Depth() > top->Depth())) top = f;
    if (!top) return Outcome::Ok;
    if (auto* guide = dynamic_cast<VYQGuideForm*>(top)) {
      // The step is done by a touch inside its hole (which reaches the control beneath).
      eng::GameObject* target = guide->gameObject()->Find(guide->HasHole() ? "MaskNode/MaskHole" : "MaskNode/Image");
      return TapOn(top, target, "the guide step's target", why, /*needsButton=*/false);
    }
    if (top == LevelChoiceForm()) {
      if (!takeChoice) return TapOn(top, top->gameObject()->Find("ContentBase/ButtonClose"), "ButtonClose", why);
      // The first two cards are the free choices; a card's own button takes its level.
      for (int i = 1; i <= 4; ++i) {
        eng::GameObject* card = top->gameObject()->Find("ContentBase/Layout/LevelItem" + std::to_string(i));
        eng::GameObject* take = card ? card->Find("Button") : nullptr;
        if (!Tappable(take)) continue;
        if (Tappable(card->Find("ButtonAd")) || Tappable(card->Find("ButtonVip"))) continue;  // not free
        return TapOn(top, take, card->name() + "/Button", why);
      }
      if (shown_[top] < kWaitFrames) return Outcome::Ok;
      *why = "the level choice form offers no free level";
      return Outcome::Stuck;
    }
    if (IsA<VYQHomeForm>(top) || IsHomeTabBar(top)) {
      if (!HomeIdle()) return Outcome::Ok;
      VYQHomeForm* home = VYQHomeForm::Current();
      const Outcome o = TapOn(top, home->gameObject()->Find("Content/Center/BtnNodes/ButtonLevel"), "Play (ButtonLevel)", why);
      // Without a chosen level Play opens the level choice, which a form table may not have yet.
      if (o == Outcome::Stuck && !VYQLevelService::Instance()->HasCurrentLevel() &&
          !UIExtension::GetUIFormInfo(WinForms::kLevelChoiceForm))
        *why += " (no level is chosen, so Play opens the level choice form " +
                std::to_string(WinForms::kLevelChoiceForm) + ", which the form table does not have)";
      return o;
    }
    if (auto* game = dynamic_cast<VYQGameForm*>(top)) {
      // The board's own screen: only an armed prop waits for the player (to be put down).
      eng::GameObject* close = game->gameObject()->Find("Content/Bottom/PropTipNode/ButtonClose");
      if (VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && Tappable(close))
        return TapOn(top, close, "the armed prop's ButtonClose", why);
      return Outcome::Ok;
    }
    // A notice or a result: the player goes on by its continue, next, ok or close button.
    eng::GameObject* button = WayOn(top);
    if (button) return TapOn(top, button, button->name(), why);
    if (shown_[top] < kWaitFrames) return Outcome::Ok;
    *why = FormName(top) + " has no button that goes on (continue, next, ok, close or home)";
    return Outcome::Stuck;
  }

  /// Taps `button` of `form` once the form has settled, and again when the form stays; a form that
  /// stays through every tap is stuck. A guide's hole is no button: the touch goes through it.
  Outcome TapOn(UGuiForm* form, eng::GameObject* button, const std::string& what, std::string* why,
                bool needsButton = true) {
    if (needsButton ? !Tappable(button) : !(button && button->activeInHierarchy())) {
      if (shown_[form] < kWaitFrames) return Outcome::Ok;
      *why = FormName(form) + ": " + what + " is not there to be tapped";
      return Outcome::Stuck;
    }
    int& since = sinceTap_[form];
    if (shown_[form] < kShownFrames || (lastTapped_ == form && ++since < kRetapFrames)) return Outcome::Ok;
    int& taps = taps_[form];
    if (lastTapped_ != form) taps = 0;
    if (++taps > kMaxTaps) {
      *why = FormName(form) + " stays after " + std::to_string(kMaxTaps) + " taps on " + what +
             "; open forms: " + OpenFormNames();
      return Outcome::Stuck;
    }
    if (!options_.shots.empty() && engine_.graphics()) {
      char name[48];
      std::snprintf(name, sizeof name, "/tap_%03d_", tapCount_);
      engine_.graphics()->SaveScreenshot(options_.shots + name + FormName(form) + ".png");
    }
    std::fprintf(stderr, "playtest: tap %s: %s\n", FormName(form).c_str(), what.c_str());
    ++tapCount_;
    lastTapped_ = form;
    since = 0;
    finger_.Tap(button);
    return Outcome::Ok;
  }

  eng::Engine& engine_;
  const FromHomeOptions& options_;
  Finger finger_;
  std::map<const UGuiForm*, int> shown_;  // frames each open form has been seen open
  std::map<const UGuiForm*, int> sinceTap_, taps_;
  const UGuiForm* lastTapped_ = nullptr;
  int tapCount_ = 0;
  int enteringLevel_ = 0;
};

/// The development server over the content folder, with the shipped assets published on it.
std::unique_ptr<dev::DevServer> StartServer(const FromHomeOptions& options, std::string* why) {
  const std::string root = options.contentRoot.empty() ? DefaultContentRoot() : options.contentRoot;
  std::error_code ec;
  if (root.empty() || !fs::is_directory(root, ec)) {
    *why = "no content folder at " + (root.empty() ? std::string("<build>/content") : root) +
           " (build the content_media target or pass --content-root DIR)";
    return nullptr;
  }
  auto server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
  dev::InstallGameProtocol(*server);
  if (!server->Start()) {
    *why = "the development server did not start on 127.0.0.1";
    return nullptr;
  }
  // The addresses in the published files carry the port, known only now.
  dev::PublishOptions publish;
  publish.contentDir = options.assetsDir;
  publish.root = root;
  publish.baseUrl = server->BaseUrl();
  const dev::PublishResult published = dev::PublishVersion(publish);
  if (!published.ok) {
    *why = "cannot publish " + options.assetsDir + ": " + published.error;
    server->Stop();
    return nullptr;
  }
  std::printf("playtest: development server at %s serving %s (resource version %d)\n", server->BaseUrl().c_str(),
              root.c_str(), published.internalResourceVersion);
  std::fflush(stdout);
  return server;
}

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
    server = StartServer(options, &why);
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

  Walk walk(engine, options);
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
