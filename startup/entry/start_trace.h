// Cold-start timestamps for the start-up benchmark. With SORVANE_START_TRACE=1 in the environment
// the game writes, on stderr, one line per moment (times in ns on CLOCK_MONOTONIC, which the
// process that spawned it shares):
//   start-trace main ns=T                  main() entered
//   start-trace engine ns=T                window, renderer and systems up
//   start-trace frame n=K ns=T ms=X update_ms=X render_ms=X procedure=P opened=A,B
//                                          a frame over 16 ms: its split and what it opened
//   start-trace interactive ns=T what=board|home frames=N rss_kb=K private_kb=K mapped_kb=K peak_kb=K
//                                          the first screen a player can touch is drawn: a level's
//                                          board ready (a new player's level 1, or --level N) or
//                                          the home form open; resident memory then (private: no
//                                          file behind it; mapped: files', the libraries)
// and then quits. Without the variable nothing is written and the game runs as always.
#pragma once

namespace eng {
class Engine;
}

class StartTrace {
 public:
  /// Reads the environment once and writes the "main" line; call first thing in main().
  static bool Begin();
  static bool enabled();
  /// The engine is up.
  static void EngineReady();
  /// After each frame: slow frames and the first interactive screen (then asks the engine to quit).
  static void AfterFrame(eng::Engine& engine);
};
