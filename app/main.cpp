/*
 * Turns the command line into one run of the game and an exit code. Parse fills Args and hands
 * device options to eng::Device, whose size then shapes the engine options, so parsing comes
 * before the engine is built. The start scene is built once the engine has graphics, and the input
 * script is handed over either at once or when a jump lands. The run then goes on for a fixed
 * number of frames or until the engine stops, and the screenshot and the jump's outcome decide
 * between 0 and 1.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/render/shader_warmup.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "platform/vyq_platform_interface.h"
#include "startup/entry/start_jump.h"
#include "startup/entry/start_scene.h"
#include "startup/entry/start_trace.h"

namespace {
// In frames, level and form, -1 means the option was not given; 0 is a real value.
struct Args {
  bool headless = false;
  int frames = -1;
  std::string screenshot;
  std::string input;
  int level = -1;
  int form = -1;
  bool deterministic = false;
  bool software = false;
  bool mapEditor = false;
  std::string adResult;
  std::string payResult;
};

// A jump waits for the whole start chain, whose server answers take real time.
constexpr std::chrono::seconds kJumpTimeLimit{60};

void Usage() {
  std::printf(
      "usage: sorvane [--headless] [--frames N] [--screenshot FILE] [--input FILE]\n"
      "               [--level N] [--form ID] [--map-editor] [--deterministic] [--software]\n"
      "               [--device FILE] [--device-field key=value]\n"
      "               [--ad-result success|fail|skip] [--pay-result success|fail|cancel]\n"
      "  --level N, --form ID: the normal start, then map level N or form ID in the first screen's\n"
      "  place; --frames and --input then count from there (the board ready, the form open).\n"
      "  --ad-result, --pay-result: how the desktop's stand-in ads and store answer (default success).\n");
}

// Returns false on the first argument it can't use, and main then exits with 2.
bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    // The device gets the first look at each argument: negative stops parsing, 0 leaves the
    // argument to the options below, and a positive result is how many arguments it took.
    int used = eng::Device::HandleArg(argc, argv, i);
    if (used < 0) return false;
    if (used > 0) {
      // The loop's own ++i adds the last step: with i = 3 and two arguments used, i becomes 4 here
      // and 5 on the next round.
      i += used - 1;
      continue;
    }
    std::string s = argv[i];
    // Moves the loop's i onto the value, so the value is not read again as an option. Null means
    // the command line ended first, already reported.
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
    else if (s == "--map-editor") a.mapEditor = true;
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
    } else if (s == "--ad-result" || s == "--pay-result") {
      const bool ad = s == "--ad-result";
      const char* v = next(ad ? "success, fail or skip" : "success, fail or cancel");
      if (!v) return false;
      // The status only checks the word; Args keeps the word itself for the start scene.
      const int status = ad ? VYQPlatformInterface::AdStatusFromWord(v) : VYQPlatformInterface::PayStatusFromWord(v);
      if (status < 0) {
        std::fprintf(stderr, "%s: unknown outcome '%s'\n", s.c_str(), v);
        Usage();
        return false;
      }
      (ad ? a.adResult : a.payResult) = v;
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
  StartTrace::Begin();
  Args args;
  if (!Parse(argc, argv, args)) return 2;
  // A player's first start: the driver's compiles for the first frames start on the side now.
  if (!args.headless && !args.software)
    eng::shader_warmup::StartForFirstStart(eng::Device::width(), eng::Device::height());
  eng::EngineOptions opt;
  opt.video = args.headless ? eng::VideoMode::Offscreen : eng::VideoMode::Window;
  // A headless run is deterministic even without --deterministic.
  opt.deterministic = args.deterministic || args.headless;
  opt.softwareRenderer = args.software;
  opt.renderEvery = args.headless ? 0 : 1;  // a headless run draws only what it reads back
  opt.width = eng::Device::width();
  opt.height = eng::Device::height();
  eng::Engine engine(opt);
  eng::Device::ApplyToScreen();
  StartTrace::EngineReady();
  // The screenshot calls below use graphics() unchecked, so a run without it must end here.
  if (!engine.graphics()) {
    eng::Log::Error("no graphics device; cannot run");
    return 1;
  }
  std::unique_ptr<eng::InputScript> script;
  if (!args.input.empty()) {
    script = std::make_unique<eng::InputScript>();
    std::string err;
    if (!script->LoadFile(args.input, float(opt.height), &err)) {
      eng::Log::Error(err);
      return 2;
    }
  }
  // Every run starts from the entry object and the whole start-up chain; --level and --form only
  // replace the first screen.
  StartSceneOptions start;
  if (const char* url = std::getenv("SORVANE_CONTENT_URL")) start.contentUrl = url;
  start.mapEditor = args.mapEditor;
  start.level = args.level;
  // --level wins over --form: with --level 5 --form 12, form is passed as -1.
  start.form = args.level >= 0 ? -1 : args.form;
  start.adResult = args.adResult;
  start.payResult = args.payResult;
  StartScene scene = BuildStartScene(start);
  // scene.jump may be null; code below follows the pointer only when jumping is true.
  const bool jumping = scene.jump && scene.jump->asked();
  if (script && jumping) {
    // The script counts from the jump's landing, as --frames does.
    scene.jump->onLanded = [&] {
      // Must come before the move on the next line, which leaves script empty.
      script->Shift(eng::Time::frameCount());
      engine.SetInputScript(std::move(script));
    };
  } else if (script) {
    engine.SetInputScript(std::move(script));
  }
  engine.onScriptScreenshot = [&](const std::string& f) { engine.graphics()->SaveScreenshot(f); };
  if (args.frames >= 0) {
    if (jumping) {
      // These waiting frames don't count towards --frames: --level 3 --frames 100 runs 100 more
      // after the landing, and --frames 0 still waits for it.
      const auto end = std::chrono::steady_clock::now() + kJumpTimeLimit;
      while (!scene.jump->landed() && !scene.jump->failed() && !engine.quitRequested() &&
             std::chrono::steady_clock::now() < end)
        engine.RunFrames(1);
      if (!scene.jump->landed() && !scene.jump->failed())
        eng::Log::Error(std::string("the start did not reach the ") + (args.level >= 0 ? "level" : "form") +
                        " within " + std::to_string(kJumpTimeLimit.count()) + " s");
    }
    // Also runs after a failed or timed-out jump, so a screenshot can still be taken; the last
    // check then returns 1.
    engine.RunFrames(args.frames);
  } else if (StartTrace::enabled()) {
    while (engine.Tick()) StartTrace::AfterFrame(engine);
  } else {
    engine.Run();
  }
  if (!args.screenshot.empty() && !engine.graphics()->SaveScreenshot(args.screenshot)) return 1;
  // Covers open-ended runs too: closing the game before the jump lands gives 1.
  if (jumping && (!scene.jump->landed() || game::MapLevelFailed())) return 1;
  return 0;
}
