// engine-demo: the engine's own demo scene in a window (or headless), without any of the game.
//
//   engine-demo [--headless] [--frames N] [--screenshot FILE] [--device FILE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "samples/demo_block.h"

// Exits with 2 for a bad command line, 1 when graphics, the scene or the screenshot fails, and 0
// otherwise.
int main(int argc, char** argv) {
  bool headless = false;
  // A negative count means no limit: the engine then runs through Run instead of RunFrames.
  int frames = -1;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const int used = eng::Device::HandleArg(argc, argv, i);
    if (used < 0) return 2;
    if (used > 0) {
      // The result is the number of arguments consumed, and the loop's own step covers one of
      // them: 2 used at index 1 moves i to 2, and the loop goes on at 3.
      i += used - 1;
      continue;
    }
    const std::string a = argv[i];
    if (a == "--headless") headless = true;
    else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    else {
      // An option that lacks its value, such as a final --frames, lands here as well.
      std::fprintf(stderr, "usage: engine-demo [--headless] [--frames N] [--screenshot FILE] [--device FILE]\n");
      return 2;
    }
  }
  eng::EngineOptions options;
  options.video = headless ? eng::VideoMode::Offscreen : eng::VideoMode::Window;
  options.deterministic = headless;
  options.width = eng::Device::width();
  options.height = eng::Device::height();
  options.title = "Sorvane engine demo";
  options.loadPrefs = false;
  eng::Engine engine(options);
  eng::Device::ApplyToScreen();
  if (!engine.graphics()) {
    eng::Log::Error("no graphics device; cannot run");
    return 1;
  }
  // Done before the scene loads, so that the demo's component types are known by then.
  demo::RegisterDemoTypes();
  if (!demo::LoadDemoScene()) return 1;
  if (frames >= 0) engine.RunFrames(frames);
  else engine.Run();
  if (!screenshot.empty() && !engine.graphics()->SaveScreenshot(screenshot)) return 1;
  return 0;
}
