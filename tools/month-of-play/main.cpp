// month-of-play: a month of a player's play in one process. The game starts as the game binary
// starts it (its start scene, a fresh profile, the development server in the process on loopback)
// and an injected clock (the wall clock and the network time the game reads) moves on a day at a
// time. On the first day a deep link puts the new player on the link channel and the player plays
// from level 1 up to the last feature's unlock; every later day the player plays a few levels from
// the home form's Play, signs in when the sign-in has a day waiting, and opens every feature the
// home form offers (its buttons and the tab bar's) by real taps and closes it again. The solver's
// drags win the levels, through the game's own frame loop.
//
//   month-of-play [--days N] [--levels-per-day N] [--channel link|plain] [--keep DIR] [--verbose]
//                 [--skip FEATURE]...   (a feature left closed, as "career map": to find a holder)
//   day 3: levels 33-34, signed in day 3, opened 13 features, rss X MB
//   ...
//   memory: day 3 rss X MB, day 30 rss Y MB (+Z MB, bound 5 MB)
//   resident change by mapping: ... (the main heap, thread arenas, other anonymous memory, files)
//   restart: 12 records read back as saved
//
// After the last day the game is stopped (its store saved) and started again on the same data
// folder: every record the month wrote must read back as it was, every won level stay passed and
// every claimed sign-in day stay claimed. Any error line the game logs fails the run, as does a
// resident memory on the last day more than 5 MB over day 3's (--rss-bound MB) or a feature that
// does not open or close. Exit 0 when all holds.
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/time/vyq_time_utils.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "framework/resource/resource_component.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/form/vyq_home_form.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/video/vyq_video_service.h"
#include "platform/vyq_slide_component.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_scene.h"
#include "tools/args.h"
#include "tools/month-of-play/mappings.h"
#include "tools/playtest/content_server.h"
#include "tools/playtest/player.h"
#include "tools/playtest/temp_home.h"
#include "tools/playtest/walk.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace {

using playtest::Outcome;

constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 24 * kHour;
// 2026-03-10 10:00 on the game clock (UTC+8): each day of the month starts at this hour.
constexpr int64_t kFirstDay = 1773100800000 + 2 * kHour;
constexpr int kLastUnlock = 30;  // the gold ladder, the last feature of the home form, opens here
constexpr const char* kDailyButton = "Content/Right/ButtonDailyReward";
constexpr const char* kTabPath = "Content/Bottom/NodeTags/ButtonTag";

struct Options {
  int days = 30;
  int levelsPerDay = 2;
  bool link = true;
  double rssBoundMb = 5;
  double heapBoundMb = 0;  // 0: the heap in use is reported, not bounded
  std::string keep;
  bool verbose = false;
  std::set<std::string> skip;  // features left closed (to find which one holds memory)
};

double RssMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

/// A feature of the home screen: a button of the home form, or a tab of its tab bar.
struct Feature {
  const char* name;
  const char* button;  // under the home form; null for a tab
  VYQHomeEnum tab = VYQHomeEnum::None;
};
constexpr Feature kFeatures[] = {
    {"career map", nullptr, VYQHomeEnum::Career},
    {"shop", nullptr, VYQHomeEnum::Store},
    {"VIP", nullptr, VYQHomeEnum::Vip},
    {"album", nullptr, VYQHomeEnum::Photo},
    {"ladder", "Content/Right/ButtonSteps"},  // the video ladder on the link channel, else the picture ladder
    {"gold ladder", "Content/Left/ButtonGoldStep"},
    {"drawing", "Content/Center/BtnNodes/ButtonBeauty"},
    {"settings", "Content/Top/ButtonSetting"},
    {"avatar", "Content/Top/ButtonAvator"},
    {"video album", "Content/Left/ButtonVideo"},
    {"video pack", "Content/Left/ButtonVideoPack"},
    {"VIP pack", "Content/Left/ButtonVipPack"},
    {"limited video pack", "Content/Right/ButtonLimitVideoPack"},
    {"starter pack", "Content/Right/ButtonNewbeePack"},
};

/// The records the month writes, compared as stored text across the restart.
const char* const kRecords[] = {
    VYQDailySigninService::kDataKey, VYQLevelService::PassDataKey,  VYQLevelService::PlayDataKey,
    VYQPropsService::PropDataKey,    VYQLevelStepService::DataKey,  VYQLevelStepVideoService::DataKey,
    VYQGoldStepPayService::kDataKey, VYQDrawService::kDataKey,      VYQVipService::kDataKey,
    VYQVideoService::VideoDataKey,   VYQPlayerService::kDataKey,
};

class Month {
 public:
  explicit Month(const Options& o) : o_(o), home_("sorvane-month", o.keep) {}

  int Run() {
    std::string why;
    server_ = playtest::StartContentServer("", SORVANE_ASSETS_DIR, &why);
    if (!server_) return Fail(why);
    setenv("SORVANE_CONTENT_URL", server_->BaseUrl().c_str(), 1);
    setenv("SORVANE_COMMON_URL", server_->BaseUrl().c_str(), 1);
    logListener_ = eng::Log::AddListener([this](const std::string& text, const std::string&, eng::LogType type) {
      if (type == eng::LogType::Error || type == eng::LogType::Exception || type == eng::LogType::Assert)
        errors_.push_back("day " + std::to_string(day_) + ": " + text);
    });

    SetDay(1);
    if (!Boot(&why)) return Fail(why);
    // The install came from a deep link: the native side hands it over as the game starts.
    if (o_.link) {
      auto* platform = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
      if (!platform || !platform->HandleNativeMessage("DeepLinkData", R"({"mDeeplink":"sorvane://open?c=7"})"))
        return Fail("the deep link was not taken");
    }
    for (day_ = 1; day_ <= o_.days; ++day_) {
      if (day_ > 1) SetDay(day_);
      if (!PlayDay(&why)) return Fail("day " + std::to_string(day_) + ": " + why);
    }
    const int failures = CheckMemory() + Restart();
    for (const std::string& e : errors_) std::fprintf(stderr, "month-of-play: error line: %s\n", e.c_str());
    eng::Log::RemoveListener(logListener_);
    if (!errors_.empty() || failures) return 1;
    std::printf("month-of-play: %d days played, no error line\n", o_.days);
    return 0;
  }

 private:
  /// The clock of the morning of `day`: the device's wall clock and the network time alike.
  static void SetDay(int day) {
    const int64_t now = kFirstDay + (day - 1) * kDay;
    eng::Clock::SetFixed(now);
    VYQTimeUtils::CheckNowTime();
    VYQTimeUtils::SetNetTimeMillis(now);
  }

  /// The game's start, as the game binary makes it, up to its first screen.
  bool Boot(std::string* why) {
    eng::EngineOptions eo;
    eo.video = eng::VideoMode::Offscreen;
    eo.deterministic = true;
    eo.renderEvery = 0;
    eo.width = eng::Device::width();
    eo.height = eng::Device::height();
    engine_ = std::make_unique<eng::Engine>(eo);
    eng::Device::ApplyToScreen();
    InstallGameServices();
    if (!engine_->graphics()) {
      *why = "no graphics device";
      return false;
    }
    StartSceneOptions start;
    start.contentUrl = server_->BaseUrl();
    scene_ = BuildStartScene(start);
    walk_ = std::make_unique<playtest::Walk>(*engine_, playtest::WalkOptions{true, "", o_.verbose});
    auto first = [] { return playtest::HomeIdle() || playtest::BoardReady() || playtest::Walk::LoadingLevel() > 0; };
    if (walk_->To(first, 0, true, why) != Outcome::Ok) return false;
    return true;
  }

  /// Plays the level the walk leads to (Play on the home form, or the level a start put up) and
  /// leaves it through its result forms, back home.
  bool PlayLevel(std::string* why) {
    if (walk_->To(playtest::BoardReady, 120, true, why) != Outcome::Ok) return false;
    const VYQLevelData* current = VYQGameService::Instance()->CurrentLevel();
    const VYQLogic::VYQMapLevelInfo* map = VYQJGameService::Instance()->MapLevel();
    if (!current || !map) {
      *why = "the board shows no level";
      return false;
    }
    const int level = current->Level;
    auto plan = plans_.find(map->Id());
    if (plan == plans_.end()) {
      playtest::Plan p;
      if (!playtest::PlanLevel({SORVANE_ASSETS_DIR}, map->Id(), p, why)) return false;
      plan = plans_.emplace(map->Id(), std::move(p)).first;
    }
    playtest::Player player(*engine_, {true, ""}, level, *plan->second.rules, plan->second.solution);
    const playtest::Result r = player.Play();
    if (!r.won) {
      *why = "level " + std::to_string(level) + " was not won: " + r.why;
      return false;
    }
    if (walk_->To(playtest::WinFormOpen, 0, true, why) != Outcome::Ok) return false;
    won_.insert(level);
    today_.push_back(level);
    // Home: the choice form after a win is closed, so the next level starts from Play.
    return walk_->To(playtest::HomeIdle, 30, false, why) == Outcome::Ok;
  }

  /// Frames on, with the finger still, for `frames` frames.
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) walk_->finger().Frame();
  }

  static UGuiForm* HomeForm() { return VYQHomeForm::Current(); }
  static bool Shown(eng::GameObject* go) { return playtest::Tappable(go); }

  /// The day's sign-in, by the home form's button when its red dot says a day waits: the day's
  /// claim by the form's Continue, its reward form closed by its own button.
  bool SignIn(std::string* why) {
    eng::GameObject* button = HomeForm()->gameObject()->Find(kDailyButton);
    eng::GameObject* dot = button ? button->Find("RedIcon") : nullptr;
    if (!Shown(button) || !(dot && dot->activeInHierarchy())) return true;
    const size_t before = ClaimedDays().size();
    walk_->finger().Tap(button);
    if (walk_->To(playtest::HomeIdle, 30, false, why) != Outcome::Ok) return false;
    if (ClaimedDays().size() != before + 1) {
      *why = "the sign-in claimed " + std::to_string(ClaimedDays().size() - before) + " days, not one";
      return false;
    }
    return true;
  }

  /// Taps the feature's button (the home form's or the tab bar's) when the screen offers it, waits
  /// for a form over the home screen and closes it again; false with the reason when the form
  /// does not come or does not go. `opened` counts it.
  bool OpenAndClose(const Feature& f, int* opened, std::string* why) {
    VYQHomeHubForm* hub = VYQHomeHubForm::Current();
    eng::GameObject* button = f.button ? HomeForm()->gameObject()->Find(f.button)
                                       : (hub ? hub->gameObject()->Find(kTabPath + std::to_string(int(f.tab))) : nullptr);
    if (!Shown(button) || o_.skip.count(f.name)) return true;
    walk_->finger().Tap(button);
    auto open = [&f] {
      if (f.tab != VYQHomeEnum::None) {
        VYQHomeHubForm* bar = VYQHomeHubForm::Current();
        return bar && bar->CurTab() == f.tab && UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQHomeHubForm::FormOf(f.tab));
      }
      UGuiForm* top = playtest::TopForm();
      return top && top != VYQHomeForm::Current() && !playtest::IsHomeTabBar(top);
    };
    int frames = 0;
    while (!open() && frames < 180) Frames(1), ++frames;
    if (!open()) {
      *why = std::string(f.name) + " did not open; open forms: " + playtest::OpenFormNames();
      return false;
    }
    Frames(60);  // the form's opening plays, its lists fill
    ++*opened;
    if (o_.verbose) std::printf("  %s: %s\n", f.name, playtest::OpenFormNames().c_str());
    if (f.button && std::string(f.name) == "drawing") Draw();
    if (!CloseToHome(why)) {
      *why = std::string("closing ") + f.name + ": " + *why;
      return false;
    }
    return true;
  }

  /// A press of the drawing form's draw button when it can be pressed (stars to spend).
  void Draw() {
    UGuiForm* top = playtest::TopForm();
    eng::GameObject* draw = top ? playtest::FindButton(top->gameObject(), "buttondraw") : nullptr;
    if (!draw) return;
    walk_->finger().Tap(draw);
    Frames(120);
    ++draws_;
  }

  /// Leaves whatever is over the home screen: a tab by the home tab, a form by its close (or
  /// back) button, what a close opens in turn the same way, until the home screen is idle.
  bool CloseToHome(std::string* why) {
    for (int step = 0; step < 12; ++step) {
      int idle = 0;
      for (int i = 0; i < 40 && idle < 20; ++i) {
        idle = playtest::HomeIdle() ? idle + 1 : 0;
        Frames(1);
      }
      if (idle >= 20) return true;
      VYQHomeHubForm* hub = VYQHomeHubForm::Current();
      UGuiForm* top = playtest::TopForm();
      if (!top) continue;
      eng::GameObject* tap = nullptr;
      if (hub && hub->CurTab() != VYQHomeEnum::Home && hub->CurTab() != VYQHomeEnum::None &&
          top == UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQHomeHubForm::FormOf(hub->CurTab())))
        tap = hub->gameObject()->Find(kTabPath + std::to_string(int(VYQHomeEnum::Home)));
      if (playtest::IsHomeTabBar(top) && hub && hub->CurTab() != VYQHomeEnum::Home)
        tap = hub->gameObject()->Find(kTabPath + std::to_string(int(VYQHomeEnum::Home)));
      for (const char* name : {"buttonclose", "buttonback", "buttoncontinue", "buttonok"})
        if (!tap) tap = playtest::FindButton(top->gameObject(), name);
      if (!tap) {
        Frames(60);
        continue;
      }
      walk_->finger().Tap(tap);
    }
    *why = "the home screen did not come back; open forms: " + playtest::OpenFormNames();
    return false;
  }

  static std::vector<int> ClaimedDays() {
    std::vector<int> out;
    for (const VYQDailySigninDayData& d : VYQDailySigninService::Instance()->GetDays())
      if (d.IsGet) out.push_back(d.Id);
    return out;
  }

  /// Settled memory: the unused form instances, pictures and assets the pools would free on their
  /// next pass go now (their passes run on timers, so without this a reading depends on when it
  /// falls), and the allocator gives its free pages back. The heap in use, in MB.
  double Settle() {
    if (fw::UIComponent* ui = playtest::UI()) ui->ReleaseUnusedInstances();
    // Pictures nobody holds count down a tick a second before they go; a headless day lasts a few
    // seconds, so the ticks of a player's half minute at home run here.
    for (int tick = 0; tick <= 30; ++tick) VYQImageService::Instance()->ReleaseIdleImages();
    if (fw::ResourceComponent* resources = VYQGameEntryBase::Resource()) resources->ForceUnloadUnusedAssets();
    Frames(10);
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  }

  bool PlayDay(std::string* why) {
    today_.clear();
    // The first day: the new player plays on to the last feature's unlock.
    const int target = day_ == 1 ? kLastUnlock : VYQLevelService::Instance()->PlayData().CurLevel + o_.levelsPerDay;
    while (VYQLevelService::Instance()->PlayData().CurLevel < target)
      if (!PlayLevel(why)) return false;
    if (!SignIn(why)) return false;
    int opened = 0;
    double heap = o_.verbose ? Settle() : 0;
    for (const Feature& f : kFeatures) {
      if (!OpenAndClose(f, &opened, why)) return false;
      if (!o_.verbose) continue;
      const double after = Settle();
      std::printf("  after %s: heap %+.1f MB\n", f.name, after - heap);
      heap = after;
    }
    const double raw = RssMb();
    fw::ResourceComponent* resources = VYQGameEntryBase::Resource();
    const double heapMb = Settle();
    const double rss = RssMb();
    auto* media = dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader());
    int held = 0, idle = 0;
    for (const auto& [path, hold] : VYQImageService::Instance()->LoadCache()) {
      (hold.Count > 0 ? held : idle) += 1;
      if (o_.verbose && hold.Count > 0) std::printf("  picture held %d times: %s\n", hold.Count, path.c_str());
    }
    rss_[day_] = rss;
    heap_[day_] = heapMb;
    std::map<std::string, long> maps = month::ResidentByMapping();
    if (o_.verbose) {
      const struct mallinfo2 m = mallinfo2();
      std::printf("  allocator: arenas %.1f MB (%.1f MB free in them), mapped chunks %.1f MB\n", m.arena / 1048576.0,
                  m.fordblks / 1048576.0, m.hblkhd / 1048576.0);
      if (!lastMaps_.empty()) month::PrintMappingGrowth(lastMaps_, maps, 4);
      for (const std::string& url : media ? media->cachedUrls() : std::vector<std::string>{}) {
        const VYQResourceLoaderCacheData* e = media->CacheEntry(url);
        const eng::Texture* t = e && e->Sprite ? e->Sprite->texture.get() : nullptr;
        std::printf("  media cache: %s held %d, %dx%d\n", url.c_str(), e ? e->ResourceCount : 0, t ? t->width() : 0,
                    t ? t->height() : 0);
      }
    }
    if (day_ == 3) day3Maps_ = maps;
    lastMaps_ = std::move(maps);
    std::printf("day %d: levels %d-%d, sign-in days %zu, opened %d features, rss %.1f MB (settled %.1f MB, heap %.1f MB, "
                "%d assets, pictures %d held %d idle, media cache %d, bindings %d)\n",
                day_, today_.front(), today_.back(), ClaimedDays().size(), opened, raw, rss,
                heapMb, resources ? resources->loadedAssetCount() : 0, held, idle, media ? media->cacheCount() : 0,
                media ? media->bindingCount() : 0);
    std::fflush(stdout);
    return true;
  }

  int CheckMemory() {
    if (o_.days < 3) return 0;
    const double d3 = rss_[3], last = rss_[o_.days];
    bool ok = last - d3 <= o_.rssBoundMb;
    std::printf("memory: day 3 rss %.1f MB, day %d rss %.1f MB (settled; %+.1f MB, bound %.0f MB)%s\n", d3, o_.days, last,
                last - d3, o_.rssBoundMb, ok ? "" : " - over the bound");
    if (!day3Maps_.empty()) month::PrintMappingGrowth(day3Maps_, lastMaps_, 6);
    if (o_.heapBoundMb > 0) {
      const double h3 = heap_[3], hl = heap_[o_.days];
      const bool heapOk = hl - h3 <= o_.heapBoundMb;
      std::printf("memory: day 3 heap %.1f MB, day %d heap %.1f MB (%+.1f MB, bound %.0f MB)%s\n", h3, o_.days, hl, hl - h3,
                  o_.heapBoundMb, heapOk ? "" : " - over the bound");
      ok = ok && heapOk;
    }
    return ok ? 0 : 1;
  }

  struct Snapshot {
    std::map<std::string, std::string> records;
    std::vector<int> claimed;
    int curLevel = 0;
    std::map<int, int> props;
  };
  static Snapshot Take() {
    Snapshot s;
    fw::SettingComponent* setting = VYQGameEntryBase::Setting();
    for (const char* key : kRecords) s.records[key] = setting->GetString(key, "");
    s.claimed = ClaimedDays();
    s.curLevel = VYQLevelService::Instance()->PlayData().CurLevel;
    for (int prop : {101, 102, 110, 111, 112}) s.props[prop] = VYQPropsService::Instance()->GetPropNum(prop);
    return s;
  }

  /// The player record's play time goes on counting while the restarted game reaches its home
  /// form, so it may read back higher by at most that run's own time (and one 10 s tick);
  /// everything else must be as saved.
  static bool ReadsBackAsSaved(const std::string& key, const std::string& saved, const std::string& read) {
    if (saved == read) return true;
    if (key != std::string("VYQPlayerData_")) return false;
    nlohmann::json a = nlohmann::json::parse(saved, nullptr, false), b = nlohmann::json::parse(read, nullptr, false);
    if (!a.is_object() || !b.is_object() || !a["LifeTime"].is_number() || !b["LifeTime"].is_number()) return false;
    const double grew = b["LifeTime"].get<double>() - a["LifeTime"].get<double>();
    if (grew < 0 || grew > eng::Time::realtimeSinceStartupAsDouble() + 10.0) return false;
    a.erase("LifeTime");
    b.erase("LifeTime");
    return a == b;
  }

  /// Stops the game (its store to the file) and starts it again on the same folder, a day later:
  /// the records must read back as the month left them.
  int Restart() {
    const Snapshot before = Take();
    eng::PlayerPrefs::Save(true);
    walk_.reset();
    scene_ = {};
    engine_.reset();
    ResetGameServicesForTests();
    SetDay(o_.days + 1);
    day_ = o_.days + 1;
    std::string why;
    if (!Boot(&why) || walk_->To(playtest::HomeIdle, 30, false, &why) != Outcome::Ok) {
      std::fprintf(stderr, "month-of-play: the start after the month: %s\n", why.c_str());
      return 1;
    }
    const Snapshot after = Take();
    int failures = 0;
    auto check = [&failures](bool ok, const std::string& what) {
      if (!ok) {
        std::fprintf(stderr, "month-of-play: after the restart: %s\n", what.c_str());
        ++failures;
      }
    };
    int same = 0;
    for (const auto& [key, text] : before.records) {
      const bool ok = ReadsBackAsSaved(key, text, after.records.at(key));
      check(ok, std::string(key) + " reads back changed:\n  saved " + text + "\n  read  " + after.records.at(key));
      same += ok ? 1 : 0;
    }
    check(after.claimed == before.claimed, "the claimed sign-in days changed");
    check(after.curLevel == before.curLevel, "the current level changed");
    check(after.props == before.props, "the props' counts changed");
    std::set<int> passed;
    for (const VYQLevelData& l : VYQLevelService::Instance()->PassList().List) passed.insert(l.Level);
    for (int level : won_) check(passed.count(level) == 1, "won level " + std::to_string(level) + " is not passed");
    check(int(after.claimed.size()) == std::min(o_.days, 7), std::to_string(after.claimed.size()) + " sign-in days claimed");
    std::printf("restart: %d of %zu records read back as saved, %zu won levels passed, %zu sign-in days, %d drawing presses\n",
                same, before.records.size(), won_.size(), after.claimed.size(), draws_);
    return failures;
  }

  int Fail(const std::string& why) {
    std::fprintf(stderr, "month-of-play: %s\n", why.c_str());
    for (const std::string& e : errors_) std::fprintf(stderr, "month-of-play: error line: %s\n", e.c_str());
    return 1;
  }

  Options o_;
  playtest::TempHome home_;
  std::unique_ptr<dev::DevServer> server_;
  std::unique_ptr<eng::Engine> engine_;
  StartScene scene_;
  std::unique_ptr<playtest::Walk> walk_;
  std::map<int, playtest::Plan> plans_;  // by map id
  std::set<int> won_;
  std::vector<int> today_;
  std::map<int, double> rss_;   // by day
  std::map<int, double> heap_;  // by day
  std::map<std::string, long> day3Maps_, lastMaps_;  // resident kB by mapping
  std::vector<std::string> errors_;
  int logListener_ = 0;
  int day_ = 0;
  int draws_ = 0;
};

int Usage() {
  std::fprintf(stderr,
               "usage: month-of-play [--days N] [--levels-per-day N] [--channel link|plain] [--rss-bound MB] [--heap-bound MB] "
               "[--keep DIR] [--skip FEATURE]... [--verbose]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Options o;
  tools::Args args(argc, argv);
  while (args.Next()) {
    if (args.Is("--days")) o.days = args.Int("a number of days");
    else if (args.Is("--levels-per-day")) o.levelsPerDay = args.Int("a number of levels");
    else if (args.Is("--rss-bound")) o.rssBoundMb = args.Number("megabytes");
    else if (args.Is("--heap-bound")) o.heapBoundMb = args.Number("megabytes");
    else if (args.Is("--channel")) o.link = args.Value("link or plain") != "plain";
    else if (args.Is("--keep")) o.keep = args.Value("a folder");
    else if (args.Is("--skip")) o.skip.insert(args.Value("a feature's name"));
    else if (args.Is("--verbose")) o.verbose = true;
    else return Usage();
  }
  if (o.days < 1 || o.levelsPerDay < 1) return Usage();
  return Month(o).Run();
}
