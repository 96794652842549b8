// The layer rule as code: which top folder may include which, and who may reach the engine's
// private headers (engine/<module>/internal/). Kept apart from the program so its own tests can
// run it on a made-up tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layers {

enum class Rule {
  /// An include that goes up a layer (or sideways where the layers do not meet, like samples/ into
  /// framework/).
  UpALayer,
  /// Anything including app/: it holds only main.cpp.
  App,
  /// An engine private header included from outside engine/ and tests/engine/.
  EnginePrivate,
};

struct Offence {
  std::string file;     ///< relative to the root, '/'-separated
  int line = 0;         ///< 1-based
  std::string include;  ///< as written between the quotes
  Rule rule = Rule::UpALayer;
  std::string why;
};

struct Report {
  std::vector<Offence> offences;  ///< sorted by file, then line
  int files = 0;                  ///< .h/.cpp files read
  int includes = 0;               ///< quoted includes seen
  std::string error;              ///< set when a folder could not be read: the report is incomplete
};

/// Reads every .h/.cpp below `root` (not build*/ or hidden folders at the top, nor tests/fixtures/)
/// and checks each `#include "..."`. A quoted include is resolved as the compiler does: beside the
/// including file first, else from the root.
Report CheckTree(const std::filesystem::path& root);

/// `file:line: includes "x": why`, the form compilers use, so editors can jump to it.
std::string Format(const Offence& o);

}  // namespace layers
