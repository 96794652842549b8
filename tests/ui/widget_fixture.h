// Shared pieces of the widget tests: a deterministic engine with a UI canvas and an event system,
// recording stand-ins for the game services the widgets reach through UIServices, pointer taps
// and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_ui_services.h"

namespace widget_test {

/// Every log line written while it lives.
struct LogRecorder {
  LogRecorder() {
    // The callback captures this, so the recorder must stay at one address until the destructor
    // removes the listener; the mutex member already makes the struct impossible to copy or move.
    // The lock lets lines arrive from other threads while Contains is searching.
    id = eng::Log::AddListener([this](const std::string& text, const std::string&, eng::LogType type) {
      std::lock_guard<std::mutex> l(m);
      lines.push_back({text, type});
    });
  }
  ~LogRecorder() { eng::Log::RemoveListener(id); }
  bool Contains(const std::string& part) {
    std::lock_guard<std::mutex> l(m);
    // A case-sensitive substring search over the text alone; the log type plays no part.
    for (auto& [t, type] : lines)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  int id = 0;
  std::mutex m;
  std::vector<std::pair<std::string, eng::LogType>> lines;
};

// Records each request as text, in call order, and does no image work. A small load of row 21
// named v_21 is logged as "load 21 S v_21", a large one with L, and a null row is written as id 0.
// Loads stay unanswered until a test runs the stored callback itself.
struct FakeImageService : IVYQImageService {
  bool allVideos = true;
  int saves = 0;
  std::function<void()> onSave;
  std::vector<std::string> calls;
  // One entry per LoadImageInto call, oldest first. Cancelling or releasing only adds to calls and
  // removes nothing here, so a test can still fire a callback after its load was cancelled.
  std::vector<std::function<void(int, const std::string&)>> pendingLoads;
  bool IsVideoImage(const VYQImageInfo* row) override { return row && allVideos; }
  void SaveData() override {
    // Counted before the hook runs, so onSave sees a total that includes the current save.
    ++saves;
    if (onSave) onSave();
  }
  void LoadImageInto(eng::Image*, const VYQImageInfo* row, bool isSmall, const std::string& name,
                     std::function<void(int, const std::string&)> cb) override {
    calls.push_back("load " + std::to_string(row ? row->Id() : 0) + (isSmall ? " S " : " L ") + name);
    pendingLoads.push_back(std::move(cb));
  }
  void CancelImageLoad(const VYQImageInfo* row, bool isSmall, const std::string& name) override {
    calls.push_back("cancel " + std::to_string(row ? row->Id() : 0) + (isSmall ? " S " : " L ") + name);
  }
  void ReleaseLoadedImage(const VYQImageInfo* row, bool isSmall, const std::string& name) override {
    calls.push_back("release " + std::to_string(row ? row->Id() : 0) + (isSmall ? " S " : " L ") + name);
  }
  // Logs only the row id, then builds the path from category, size and name: LVGP, small and v_21
  // give "Assets/GameMain/VYQResources/Texture/LVGP/S/v_21.jpg". The file is not checked for
  // existence.
  std::string GetLocalTexturePath(const VYQImageInfo* row, const std::string& name, bool isSmall) override {
    calls.push_back("local " + std::to_string(row ? row->Id() : 0));
    return "Assets/GameMain/VYQResources/Texture/" + (row ? row->Category : std::string()) + "/" +
           (isSmall ? "S" : "L") + "/" + name + ".jpg";
  }
};

/// Answers every ad with the scripted status; VIP skips the listed ids with an immediate success.
struct ScriptedAdService : IVYQAdService {
  int status = CALL_SUCCESS;
  bool vip = false;
  std::vector<int> vipSkips{1, 2, 3, 5, 13};
  std::vector<int> shown;  // ids that reached the platform
  bool IsAdSkippedByVip(int id) override {
    if (!vip) return false;
    for (int s : vipSkips)
      if (s == id) return true;
    return false;
  }
  void ShowAd(int id, std::function<void(int)> cb, bool ignoreVip) override {
    // A VIP skip answers success whatever status holds and leaves no entry in shown. With
    // ignoreVip set, even a listed id goes on to the scripted answer. Either way the callback runs
    // before ShowAd returns, so callers are tested with an immediate reply.
    if (!ignoreVip && IsAdSkippedByVip(id)) {
      if (cb) cb(CALL_SUCCESS);
      return;
    }
    shown.push_back(id);
    if (cb) cb(status);
  }
};

struct RecordingAnalys : IVYQAnalysService {
  struct Event {
    std::string name;
    std::map<std::string, std::string> values;
  };
  // Values gathered by SetEventValue for the next TrackEvent, which copies them into its event and
  // then clears them so they can't leak into a later one. Setting a key twice keeps the last
  // value. The two download events carry their own values and leave this map alone.
  std::map<std::string, std::string> pending;
  std::vector<Event> events;
  void TrackDownloadClick(const std::string& name, int method, int level) override {
    events.push_back({"download_click", {{"pic_id", name}, {"method", std::to_string(method)},
                                         {"download_level", std::to_string(level)}}});
  }
  void TrackDownloadSuccess(const std::string& name, int method) override {
    events.push_back({"download_success", {{"pic_id", name}, {"method", std::to_string(method)}}});
  }
  void SetEventValue(const std::string& k, const std::string& v) override { pending[k] = v; }
  void TrackEvent(const std::string& name) override {
    events.push_back({name, pending});
    pending.clear();
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : events) n += e.name == name;
    return n;
  }
};

struct FakePlayer : IVYQPlayerLifeTime {
  float lifeTime = 0;
  std::vector<float> updates;
  float GetLifeTime() override { return lifeTime; }
  // Replaces the life time rather than adding to it, and updates keeps the sequence of values
  // written.
  void UpdateLifeTime(float s) override {
    lifeTime = s;
    updates.push_back(s);
  }
};

/// Delivers a clip per row id after `delayFrames` frames (an unknown row: a failure).
struct FakeVideoService : IVYQVideoService {
  std::map<int, std::string> clips;
  std::map<int, int> delayFrames;  // per row id; default 1
  std::vector<int> preloads;
  struct Pending {
    int frame;
    int row;
    std::function<void(int, const std::string&)> cb;
  };
  std::vector<Pending> pending;
  void PreloadNextVideo(const VYQLevelData& level) override { preloads.push_back(level.Level); }
  void LoadVideo(const VYQImageInfo& row, const void*, std::function<void(int, const std::string&)> cb) override {
    // Checking count first keeps operator[] from inserting a zero delay for an unlisted row, which
    // would turn the default of 1 into 0 on its next request.
    int d = delayFrames.count(row.Id()) ? delayFrames[row.Id()] : 1;
    // Stores the frame at which the answer falls due. A request made between two Frames calls at
    // count 100 with delay 1 is due at 101, so the very next Pump, still at 100, holds it back. A
    // delay of 1 << 30 serves as "never" and still fits an int while the frame count is below that
    // same number.
    pending.push_back({eng::Time::frameCount() + d, row.Id(), std::move(cb)});
  }
  /// Called every frame by the fixture.
  void Pump() {
    // The list is moved out before any callback runs, because a callback may call LoadVideo again
    // and grow pending, which would invalidate a loop over it. Such new requests wait for a later
    // Pump. The clear puts the moved-from vector into a known empty state.
    auto due = std::move(pending);
    pending.clear();
    for (auto& p : due) {
      if (p.frame > eng::Time::frameCount()) {
        pending.push_back(std::move(p));
        continue;
      }
      // The clip is looked up on delivery, not on request, so an entry added to clips while the
      // request waits still counts.
      auto it = clips.find(p.row);
      if (it != clips.end()) p.cb(CALL_SUCCESS, it->second);
      else p.cb(CALL_FALIED, "");
    }
  }
};

struct FakeGallery : IVYQSaveToGallery {
  bool ok = true;
  int saved = 0;
  void SaveImage(const std::shared_ptr<eng::Texture>& tex, std::function<void(bool)> cb) override {
    // Only calls with a real texture are counted, but the callback reports ok even for a null one.
    saved += tex ? 1 : 0;
    if (cb) cb(ok);
  }
};

// Builds a fresh engine, framework object and canvas for each test and registers the fakes below
// by address. A derived SetUp must call this one before it touches canvasGo or the services.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.frameDelta = FrameDelta();
    o.video = Video();
    eng::PlayerPrefs::ResetForTests();
    engine = std::make_unique<eng::Engine>(o);
    eng::Input::Reset();
    RegisterUIWidgetTypes();
    framework = fw::CreateFrameworkObject();
    VYQGameEntryBase::SetIsDestroy(false);
    VYQGameEntryBase::BindFrameworkComponents();
    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    canvasGo = eng::GameObject::Create("Canvas");
    canvasGo->AddComponent<eng::RectTransform>();
    canvasGo->AddComponent<eng::Canvas>();
    canvasGo->AddComponent<eng::GraphicRaycaster>();
    UIServices::SetImageService(&images);
    UIServices::SetAdService(&ads);
    UIServices::SetAnalys(&analys);
    UIServices::SetPlayer(&player);
    UIServices::SetVideoService(&videos);
    UIServices::SetGallery(&gallery);
  }
  // This and Video are read in SetUp rather than in a constructor, so overrides in derived
  // fixtures take effect. At the default step, Frames(120) is 2 s of game time.
  virtual float FrameDelta() const { return 1.0f / 60.0f; }
  virtual eng::VideoMode Video() const { return eng::VideoMode::None; }
  void TearDown() override {
    // The engine goes first, while the fakes are still registered and alive, so anything that
    // reaches a service during shutdown finds it. Left to member destruction, the fakes would go
    // before the engine, since they are declared after it. The pointers are then cleared because
    // they refer to members of this fixture.
    engine.reset();
    VYQGameEntryBase::Init();
    eng::Input::Reset();
    UIServices::SetImageService(nullptr);
    UIServices::SetAdService(nullptr);
    UIServices::SetAnalys(nullptr);
    UIServices::SetPlayer(nullptr);
    UIServices::SetVideoService(nullptr);
    UIServices::SetGallery(nullptr);
  }
  /// Picture rows as the "ImageInfo" text rows carry them: (id, name, category, isLocal).
  void AddPictureRows(const std::vector<std::tuple<int, std::string, std::string, int>>& rows) {
    auto* tables = VYQGameEntryBase::DataTable();
    auto* t = tables->GetDataTable<VYQImageInfo>();
    // The table is created on the first call and reused afterwards, so repeated calls add rows to
    // the same table.
    if (!t) t = tables->CreateDataTable<VYQImageInfo>();
    for (auto& [id, name, category, local] : rows) {
      // The row (21, v_21, LVGP, 0) becomes an empty column, 21, an empty column, v_21, 1, LVGP,
      // 1, 0, separated by tabs. The order of the columns matters, as they carry no names.
      std::string line = "\t" + std::to_string(id) + "\t\t" + name + "\t1\t" + category + "\t1\t" + std::to_string(local);
      // A rejected row ends only this helper; the calling test carries on, with the failure
      // recorded.
      ASSERT_TRUE(t->AddDataRow(line, {})) << line;
    }
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Pumping before each single engine frame lets widgets act on a delivered clip in that same
      // frame. Running n frames in one engine call would leave deliveries out of the frames
      // between.
      videos.Pump();
      engine->RunFrames(1);
    }
  }
  /// A UI object under the canvas with a rect of `size` centred at `pos` (canvas units, centre 0).
  eng::GameObject* UiObject(const std::string& name, eng::Vector2 size, eng::Vector2 pos = {},
                            eng::Transform* parent = nullptr) {
    auto* go = eng::GameObject::Create(name, parent ? parent : canvasGo->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return go;
  }
  /// Screen point (bottom-left origin) of a canvas position (centre origin) on the 1080x1920 screen.
  static eng::Vector2 Screen(eng::Vector2 canvasPos) { return {540 + canvasPos.x, 960 + canvasPos.y}; }
  // Press and release are injected in separate frames, so a tap moves the game clock on by two
  // frames. It takes screen coordinates: the canvas centre is Screen({0, 0}), which is (540, 960).
  void Tap(eng::Vector2 screen) {
    eng::Input::Inject({eng::PointerAction::Down, screen, 0});
    Frames(1);
    eng::Input::Inject({eng::PointerAction::Up, screen, 0});
    Frames(1);
  }

  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* framework = nullptr;
  eng::GameObject* canvasGo = nullptr;
  FakeImageService images;
  ScriptedAdService ads;
  RecordingAnalys analys;
  FakePlayer player;
  FakeVideoService videos;
  FakeGallery gallery;
};

}  // namespace widget_test
