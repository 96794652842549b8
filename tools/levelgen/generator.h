// Makes level layouts of a requested size, piece mix and difficulty: blocks of random shapes are
// laid on the board, doors placed for their colours, the elements of the mix added, and the
// result kept only when the solver wins it and its difficulty falls in the requested band.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tools/model/level.h"
#include "tools/model/solver.h"

namespace lvl::gen {

/// Board elements a level can use; the numbers are the element types of the level tables.
enum class Element {
  Star = 1,
  Lock = 2,
  Gate = 3,
  Wall = 4,
  Constraint = 5,
  Layer = 6,
  Dark = 7,
  Ice = 8,
  Chain = 9,
  Bomb = 10,
  Link = 11,
  IceDoor = 12,
};
const std::vector<Element>& AllElements();
/// The name used in a mix on the command line and in the level summary's rules ("Ice").
const char* ElementName(Element e);
std::optional<Element> ElementFromName(const std::string& name);

struct Recipe {
  std::string name;  // the layout's name ("Level_12")
  int w = 5, h = 6;
  int blocks = 4;
  int colors = 3;
  std::vector<Element> mix;
  /// 1 easy, 2 medium, 3 hard.
  int difficulty = 1;
  /// Elements that must appear (an introduction level shows its new element for sure).
  std::vector<Element> required;
  /// How far up the score windows of the three difficulties sit (later maps ask more of each).
  int shift = 0;
  /// The scores the level is made for, when not the window of its difficulty (-1 each).
  int scoreLo = -1, scoreHi = -1;
};

struct Made {
  Level level;
  Solution solution;
  int score = 0;       // how hard the solution is (see Difficulty)
  int band = 1;        // its difficulty (1 to 3) on the recipe's windows
  int levelTime = 0;   // seconds for the level clock
  int attempts = 0;
};

/// How hard a solved level is: drags that only make room count most, then blocks that cannot
/// leave at the start, then the length of the solution.
int Difficulty(const Rules& rules, const Solution& s);
/// The difficulty (1 to 3) of a score on windows moved up by `shift`: 1 up to shift + 3, 2 up to
/// shift + 7, 3 above.
int Band(int score, int shift = 0);
bool InBand(int score, int difficulty, int shift = 0);

/// One random layout for the recipe (not yet solved); none when the board has no room for it.
std::optional<Level> Lay(const Recipe& recipe, std::mt19937& rng);
/// Lays and solves layouts until one is won within the band (or the attempts run out; then the
/// won one closest to the band, if any).
std::optional<Made> Make(const Recipe& recipe, uint32_t seed, int attempts = 300);

}  // namespace lvl::gen
