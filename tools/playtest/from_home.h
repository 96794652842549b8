// playtest --from-home: a new player's session in one process. The game starts from its entry
// object (the start scene the game builds, with a fresh saved profile) and runs its whole start-up
// chain to its first screen; then each level is reached the way a player reaches it, by taps on the
// forms the game opens (Play on the home form, the first free choice of the level choice form, the
// buttons that go on from the win, star, reward and picture forms), its board is played with the
// solver's drags, and the result forms are tapped through. A level counts as won only when the game
// calls it won and shows its win form.
//
// By default the development server runs in the same process on a free loopback port, publishing
// the shipped assets as the current resource version over the content folder gen-media draws (as
// ./run does); with `server` off both addresses point at a loopback port nobody listens on.
#pragma once

#include <string>
#include <vector>

namespace playtest {

struct FromHomeOptions {
  /// The levels to play (player's level numbers); a new player starts at level 1, so the levels
  /// before `first` are played too, on the way.
  int first = 1, last = 1;
  bool server = true;
  bool headless = false;
  /// The folder the server serves (the pictures and clips gen-media draws); "" finds the build's
  /// "content" folder beside the folder of the executable.
  std::string contentRoot;
  /// The player's data and cache folders go here (DIR/data, DIR/cache) and stay after the run;
  /// "" plays in a temporary folder.
  std::string keepHome;
  /// The shipped assets folder, published by the server as the resource version.
  std::string assetsDir;
  /// Where the solver reads the layouts (content folders first, the assets root last).
  std::vector<std::string> roots;
  /// Override folders for the game's assets (--content), the last one winning.
  std::vector<std::string> contents;
  /// Folder of the board's pictures, the forms tapped and the played input scripts ("" none).
  std::string shots;
};

/// Plays the session; 0 when every level was won and the game came back to its home form, else 1
/// (a level lost, a level without its media, a form that never came or a button that did nothing).
int RunFromHome(const FromHomeOptions& options);

}  // namespace playtest
