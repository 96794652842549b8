#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/boot/level_boot.h"
#include "app/demo/demo_block.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

namespace {
struct Args {
  bool headless = false;
  int frames = -1;
  std::string screenshot;
  std::string input;
  int level = -1;
  int form = -1;
  bool deterministic = false;
  bool software = false;
};

void Usage() {
  std::printf(
      "usage: sorvane [--headless] [--frames N] [--screenshot FILE] [--input FILE]\n"
      "               [--level N] [--form ID] [--deterministic] [--software]\n"
      "               [--device FILE] [--device-field key=value]\n");
}

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    int used = eng::Device::HandleArg(argc, argv, i);
    if (used < 0) return false;
    if (used > 0) {
      i += used - 1;
      continue;
    }
    std::string s = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs %s\n", s.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (s == "--headless") a.headless = true;
    else if (s == "--deterministic") a.deterministic = true;
    else if (s == "--software") a.software = true;
    else if (s == "--frames") {
      const char* v = next("a number");
      if (!v) return false;
      a.frames = std::atoi(v);
    } else if (s == "--screenshot") {
      const char* v = next("a file");
      if (!v) return false;
      a.screenshot = v;
    } else if (s == "--input") {
      const char* v = next("a file");
      if (!v) return false;
      a.input = v;
    } else if (s == "--level") {
      const char* v = next("a number");
      if (!v) return false;
      a.level = std::atoi(v);
    } else if (s == "--form") {
      const char* v = next("a form id");
      if (!v) return false;
      a.form = std::atoi(v);
    } else if (s == "--help" || s == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "unknown option %s\n", s.c_str());
      Usage();
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!Parse(argc, argv, args)) return 2;
  eng::EngineOptions opt;
  opt.video = args.headless ? eng::VideoMode::Offscreen : eng::VideoMode::Window;
  opt.deterministic = args.deterministic || args.headless;
  opt.softwareRenderer = args.software;
  opt.width = eng::Device::width();
  opt.height = eng::Device::height();
  eng::Engine engine(opt);
  eng::Device::ApplyToScreen();
  if (!engine.graphics()) {
    eng::Log::Error("no graphics device; cannot run");
    return 1;
  }
  if (!args.input.empty()) {
    auto script = std::make_unique<eng::InputScript>();
    std::string err;
    if (!script->LoadFile(args.input, float(opt.height), &err)) {
      eng::Log::Error(err);
      return 2;
    }
    engine.SetInputScript(std::move(script));
  }
  eng::Ref<app::LevelBoot> boot;  // --level: its outcome decides the exit status
  if (args.level >= 0) {
    boot = app::BootLevel(args.level);
  } else {
    demo::RegisterDemoTypes();
    if (!demo::LoadDemoScene()) return 1;
  }
  engine.onScriptScreenshot = [&](const std::string& f) { engine.graphics()->SaveScreenshot(f); };
  if (args.frames >= 0) {
    engine.RunFrames(args.frames);
  } else {
    engine.Run();
  }
  if (!args.screenshot.empty() && !engine.graphics()->SaveScreenshot(args.screenshot)) return 1;
  if (args.level >= 0 && (!boot || boot->failed() || app::MapLevelFailed())) return 1;
  return 0;
}
