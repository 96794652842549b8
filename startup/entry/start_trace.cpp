/*
 * Times a cold start on stderr and asks the engine to quit once a playable screen is up. Begin has
 * to run first, because the later calls do nothing until it has switched tracing on. Each stage
 * then leaves its time in gLastNs (Begin, EngineReady, then AfterFrame once per frame), so a
 * frame's length is the distance to the previous mark. The first interactive screen sets gDone,
 * which silences the frames that still run before the engine stops.
 */
#include "startup/entry/start_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/runtime/engine.h"
#include "framework/procedure/procedure.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/procedure/procedure_main.h"
#include "ui/forms/ui_extension.h"

namespace {
bool gEnabled = false;
bool gDone = false;
long long gLastNs = 0;
int gFrame = 0;
std::vector<int> gSeenForms;

long long NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Resident memory now, in kB: all of it, what no file backs (heap, driver buffers), what files back
// (the code and data of the libraries mapped in), and the peak.
std::string Memory() {
  // A value stays 0 when its file can't be opened or lacks the line. sscanf matches from the start
  // of a line, so other fields change nothing. With Rss 200000 and Anonymous 120000, mapped_kb is
  // 80000.
  long rss = 0, anon = 0, peak = 0;
  if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long v = 0;
      if (std::sscanf(line, "Rss: %ld", &v) == 1) rss = v;
      else if (std::sscanf(line, "Anonymous: %ld", &v) == 1) anon = v;
    }
    std::fclose(f);
  }
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld", &peak) == 1) break;
    std::fclose(f);
  }
  return "rss_kb=" + std::to_string(rss) + " private_kb=" + std::to_string(anon) +
         " mapped_kb=" + std::to_string(rss - anon) + " peak_kb=" + std::to_string(peak);
}

// "13ProcedureMain" -> "ProcedureMain": enough to tell the start's steps apart.
std::string ShortTypeName(const char* mangled) {
  while (*mangled >= '0' && *mangled <= '9') ++mangled;
  return mangled;
}

// The forms that opened since the last call, by asset name.
std::string NewForms() {
  std::string names;
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (!ui) return names;
  for (fw::UIForm* form : ui->GetAllLoadedUIForms()) {
    bool seen = false;
    // A form counts as seen by its serial id, not by its asset name.
    for (int id : gSeenForms) seen = seen || id == form->serialId();
    if (seen) continue;
    gSeenForms.push_back(form->serialId());
    std::string name = form->uiFormAssetName();
    // With no slash in the name, npos + 1 wraps to 0 and the whole name is kept.
    name = name.substr(name.find_last_of('/') + 1);
    names += (names.empty() ? "" : ",") + name;
  }
  return names;
}
}  // namespace

bool StartTrace::Begin() {
  const char* v = std::getenv("SORVANE_START_TRACE");
  // Unset, empty and exactly "0" mean off; any other text turns tracing on.
  gEnabled = v && *v && std::strcmp(v, "0") != 0;
  if (!gEnabled) return false;
  gLastNs = NowNs();
  std::fprintf(stderr, "start-trace main ns=%lld\n", gLastNs);
  return true;
}

bool StartTrace::enabled() { return gEnabled; }

void StartTrace::EngineReady() {
  if (!gEnabled) return;
  gLastNs = NowNs();
  std::fprintf(stderr, "start-trace engine ns=%lld\n", gLastNs);
}

void StartTrace::AfterFrame(eng::Engine& engine) {
  if (!gEnabled || gDone) return;
  const long long now = NowNs();
  ++gFrame;
  // Asked on every frame, even a fast one that prints nothing: the call marks forms as seen, and
  // otherwise a later slow frame would be blamed for them.
  const std::string opened = NewForms();
  // The limit is 16 ms in ns; a frame of 20500000 ns prints ms=20.5.
  if (now - gLastNs > 16000000LL) {
    fw::ProcedureComponent* procedures = VYQGameEntryBase::Procedure();
    fw::ProcedureBase* current = procedures ? procedures->currentProcedure() : nullptr;
    std::fprintf(stderr, "start-trace frame n=%d ns=%lld ms=%.1f update_ms=%.1f render_ms=%.1f present_ms=%.1f procedure=%s opened=%s\n",
                 gFrame, now, double(now - gLastNs) / 1e6, engine.lastUpdateMs(), engine.lastRenderMs(), engine.lastPresentMs(),
                 current ? ShortTypeName(typeid(*current).name()).c_str() : "-", opened.empty() ? "-" : opened.c_str());
  }
  gLastNs = now;
  const char* what = nullptr;
  // The board is tested first, so it names the screen even if the home form is open too.
  if (VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current()) what = "board";
  else if (UIExtension::HasUIForm(VYQGameEntryBase::UI(), ProcedureMain::kHomeFormId)) what = "home";
  if (!what) return;
  gDone = true;
  std::fprintf(stderr, "start-trace interactive ns=%lld what=%s frames=%d %s\n", now, what, gFrame, Memory().c_str());
  std::fflush(stderr);
  engine.RequestQuit();
}
