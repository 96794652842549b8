/*
 * Makes puzzle levels by trial: Lay builds a random board from a Recipe, and Make solves it,
 * scores it with Difficulty and keeps the attempt whose score lies nearest the wanted window.
 * Inside Lay the steps share the grid, the palette and the blocks' own fields, and each step looks
 * at what earlier ones left there, so their order matters. All chance comes from one engine per
 * attempt, so a new draw changes the rest of that attempt's board. The name functions translate
 * elements to and from text through one table.
 */
#include "tools/levelgen/generator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tools/model/timing.h"

namespace lvl::gen {

namespace {

// AllElements, ElementName and ElementFromName all read this table, and its order is the order of
// AllElements. A new element needs a row here, a short form below and a case in the `required`
// check of Lay.
const std::vector<std::pair<Element, const char*>>& Names() {
  static const std::vector<std::pair<Element, const char*>> names = {
      {Element::Star, "StarColor"},      {Element::Lock, "DoorLock"}, {Element::Gate, "Gate"},
      {Element::Wall, "Wall"},           {Element::Constraint, "MoveConstraint"},
      {Element::Layer, "TopLayer"},      {Element::Dark, "DarkFinish"}, {Element::Ice, "Ice"},
      {Element::Chain, "ChainKey"},      {Element::Bomb, "Bomb"},     {Element::Link, "LinkedBlocks"},
      {Element::IceDoor, "IceDoor"},
  };
  return names;
}

using Shape = std::vector<Cell>;

/// Block shapes by how hard they are to move about: small ones first.
const std::vector<std::vector<Shape>>& ShapesBySize() {
  // Index k holds the shapes of k + 1 cells. Offsets start at 0 on both axes, but the last
  // three-cell shape has no cell at {0, 0}, so a block's `pos` need not be a cell it covers.
  static const std::vector<std::vector<Shape>> shapes = {
      {{{0, 0}}},
      {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}},
      {{{0, 0}, {1, 0}, {2, 0}},
       {{0, 0}, {0, 1}, {0, 2}},
       {{0, 0}, {1, 0}, {0, 1}},
       {{0, 0}, {1, 0}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 1}},
       {{1, 0}, {0, 1}, {1, 1}}},
      {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
  };
  return shapes;
}

// Both ends are included, and `lo` must not be above `hi`; callers passing a size - 1 need a list
// that isn't empty.
int Rand(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool Chance(std::mt19937& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

bool Has(const std::vector<Element>& v, Element e) { return std::find(v.begin(), v.end(), e) != v.end(); }

// Takes a plain colour from 0 to 11: 4 becomes 104, 10 becomes 120 and 11 becomes 121. The door
// step in Lay holds the inverse and must change with it.
int StarOf(int plain) { return plain < 10 ? plain + 100 : plain == 10 ? 120 : 121; }

// The cells are stored row by row. At does no range check, so a position that may be off the board
// has to pass Inside first.
struct Board {
  int w, h;
  std::vector<int> cell;  // -1 free, block index, -2 gate
  int& At(Cell c) { return cell[size_t(c.y * w + c.x)]; }
  bool Inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < w && c.y < h; }
};

/// The door's own cell for a run of edge cells [a, a + width) on a side.
Cell DoorCell(Dir side, int a, int width, int w, int h) {
  // The anchor lies one cell outside the board, at the end of the run met first when going
  // counterclockwise round it with y up. Bottom and right therefore start at `a`, top and left at
  // the far end: a top door with a = 2, width = 3 on a board of height 8 is at {4, 8}.
  switch (side) {
    case Dir::Bottom: return {a, -1};
    case Dir::Top: return {a + width - 1, h};
    case Dir::Left: return {-1, a + width - 1};
    default: return {w, a};
  }
}

}  // namespace

const std::vector<Element>& AllElements() {
  static const std::vector<Element> all = [] {
    std::vector<Element> v;
    for (auto& [e, n] : Names()) v.push_back(e);
    return v;
  }();
  return all;
}

const char* ElementName(Element e) {
  for (auto& [x, n] : Names())
    if (x == e) return n;
  return "?";
}

std::optional<Element> ElementFromName(const std::string& name) {
  for (auto& [x, n] : Names())
    if (name == n) return x;
  // Short forms for the command line.
  static const std::map<std::string, Element> shortNames = {
      {"star", Element::Star},   {"lock", Element::Lock},   {"gate", Element::Gate},       {"wall", Element::Wall},
      {"constraint", Element::Constraint}, {"layer", Element::Layer}, {"dark", Element::Dark}, {"ice", Element::Ice},
      {"chain", Element::Chain}, {"bomb", Element::Bomb},   {"link", Element::Link},       {"icedoor", Element::IceDoor}};
  auto it = shortNames.find(name);
  if (it != shortNames.end()) return it->second;
  return std::nullopt;
}

// Adds three points per rest move, one per counted piece that no first move can take out, and one
// per four moves. With restMoves() at 2, three blocked pieces and 9 moves the score is 6 + 3 + 2 =
// 11. Pieces and rule slots share their index, which is how exitSlot is matched to a piece. A
// solution without boards scores 0.
int Difficulty(const Rules& rules, const Solution& s) {
  if (s.boards.empty()) return 0;
  const State& start = s.boards.front();
  std::set<int> canLeave;
  for (const Move& m : rules.Moves(start))
    if (m.exits()) canLeave.insert(m.exitSlot);
  int blocked = 0;
  for (size_t i = 0; i < start.pieces.size(); ++i)
    if (start.pieces[i].alive && color::IsCounted(rules.slots()[i].color) && !canLeave.count(int(i))) ++blocked;
  return 3 * s.restMoves() + blocked + int(s.moves.size()) / 4;
}

// With shift 0, scores up to 3 are band 1, 4 to 7 band 2 and the rest band 3; shift 6 moves the
// limits to 9 and 13. The default windows in Make use the same limits and have to follow a change
// here.
int Band(int score, int shift) { return score <= shift + 3 ? 1 : score <= shift + 7 ? 2 : 3; }

bool InBand(int score, int difficulty, int shift) { return Band(score, shift) == difficulty; }

// Returns nothing when the dice lead to a dead end, such as too few blocks, no room for a door or
// a required element left out; the caller is expected to try again with another engine. A returned
// level has passed the layout checks but hasn't been solved.
std::optional<Level> Lay(const Recipe& recipe, std::mt19937& rng) {
  Level L;
  L.name = recipe.name;
  L.w = recipe.w;
  L.h = recipe.h;
  Board board{recipe.w, recipe.h, std::vector<int>(size_t(recipe.w * recipe.h), -1)};
  const auto& shapes = ShapesBySize();
  // Bigger shapes on harder levels.
  const int maxSize = std::min(int(shapes.size()) - 1, recipe.difficulty + (recipe.w * recipe.h >= 56 ? 1 : 0));
  // A block that finds no room in 80 tries is left out, so the board may end up with fewer than
  // the recipe asks for.
  for (int i = 0; i < recipe.blocks; ++i) {
    for (int tries = 0; tries < 80; ++tries) {
      // Size is drawn before shape, so each size is equally likely however many shapes it has.
      // Difficulty 1 on a 7 x 8 board gives a top index of 2, so blocks of up to three cells.
      const auto& group = shapes[size_t(Rand(rng, 0, maxSize))];
      const Shape& shape = group[size_t(Rand(rng, 0, int(group.size()) - 1))];
      const Cell pos{Rand(rng, 0, recipe.w - 1), Rand(rng, 0, recipe.h - 1)};
      bool ok = true;
      for (Cell c : shape) ok &= board.Inside(pos + c) && board.At(pos + c) == -1;
      if (!ok) continue;
      Block b;
      b.name = "Block_" + std::to_string(L.blocks.size() + 1);
      b.shape = shape;
      b.rawCells = shape;
      b.pos = pos;
      for (Cell c : shape) board.At(pos + c) = int(L.blocks.size());
      L.blocks.push_back(std::move(b));
      break;
    }
  }
  // Three quarters of the wanted blocks will do, rounded down, but at least two: 11 asked for
  // means 8 are enough.
  if (int(L.blocks.size()) < std::max(2, recipe.blocks * 3 / 4)) return std::nullopt;

  // Colours: every chosen colour used at least once.
  std::vector<int> palette;
  for (int c = 0; c <= 11; ++c) palette.push_back(c);
  std::shuffle(palette.begin(), palette.end(), rng);
  // No more colours than blocks, or the deal below couldn't give each colour a block. The first
  // `ncolors` blocks of the shuffled order take one colour each, and the others draw freely.
  const int ncolors = std::clamp(recipe.colors, 1, int(L.blocks.size()));
  palette.resize(size_t(ncolors));
  std::vector<size_t> order(L.blocks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  for (size_t k = 0; k < order.size(); ++k)
    L.blocks[order[k]].color = k < palette.size() ? palette[k] : palette[size_t(Rand(rng, 0, ncolors - 1))];

  // Gives the index of a random block that passes `ok`, or -1 when none does, so callers test the
  // result before indexing.
  auto pick = [&](auto&& ok) -> int {
    std::vector<int> c;
    for (size_t i = 0; i < L.blocks.size(); ++i)
      if (ok(L.blocks[i])) c.push_back(int(i));
    return c.empty() ? -1 : c[size_t(Rand(rng, 0, int(c.size()) - 1))];
  };
  // Steps that pick through this filter don't stack their extras: a block that already has a top
  // layer, ice, a chain, a key, a bomb, a link or a constraint is passed over.
  auto plainBlock = [](const Block& b) {
    return color::IsCounted(b.color) && !b.hasTop && b.ice == 0 && b.chain == 0 && !b.key && !b.bomb && b.group < 0 &&
           b.constraint == Constraint::None;
  };

  const std::vector<Element>& mix = recipe.mix;
  std::set<int> starDoors;  // plain colours whose door is a star door
  if (Has(mix, Element::Star)) {
    const int n = Rand(rng, 1, std::min(2, ncolors));
    // Stored as plain numbers, since the door step looks colours up by their plain value. About
    // half of the blocks in such a colour turn into star blocks, yet all of them share the star
    // door.
    for (int k = 0; k < n; ++k) starDoors.insert(palette[size_t(k)]);
    for (Block& b : L.blocks)
      if (starDoors.count(b.color) && Chance(rng, 0.5)) b.color = StarOf(b.color);
  }
  if (Has(mix, Element::Layer)) {
    for (int k = 0, n = Rand(rng, 1, 2); k < n; ++k) {
      const int i = pick(plainBlock);
      if (i < 0) break;
      Block& b = L.blocks[size_t(i)];
      b.hasTop = true;
      int top = palette[size_t(Rand(rng, 0, ncolors - 1))];
      // On a clash the next palette entry is taken, wrapping at the end: with palette {3, 7, 5}
      // and a body of 5, drawing 5 gives 3. A palette of one colour leaves both layers the same.
      if (top == b.color) top = palette[size_t((std::find(palette.begin(), palette.end(), top) - palette.begin() + 1) % palette.size())];
      b.topColor = top;
    }
  }
  // Done before the doors are listed, because a block turned dark no longer asks for a door in its
  // old colour.
  if (Has(mix, Element::Dark)) {
    const int i = pick(plainBlock);
    if (i >= 0) L.blocks[size_t(i)].color = Chance(rng, 0.5) ? color::Dark : color::DarkNoMove;
  }

  // Doors: one for each colour that has to leave, in line with a block of that colour.
  std::map<int, int> doorColor;  // plain or star colour of a block -> the door colour that takes it
  std::vector<std::pair<int, int>> needs;  // door colour, a block that uses it
  for (size_t i = 0; i < L.blocks.size(); ++i) {
    const Block& b = L.blocks[i];
    // A layered block needs a way out for both colours. For the others color::Dark fills the
    // second place and is skipped by the test below.
    for (int c : {b.color, b.hasTop ? b.topColor : color::Dark}) {
      if (!color::IsCounted(c)) continue;
      // Undoes StarOf, so 104 gives 4 and 121 gives 11. If that plain colour has a star door,
      // plain and star blocks are both sent to it and just one door is made.
      const int plain = c >= 100 ? (c == 120 ? 10 : c == 121 ? 11 : c - 100) : c;
      const int door = starDoors.count(plain) ? StarOf(plain) : c;
      if (std::none_of(needs.begin(), needs.end(), [&](auto& n) { return n.first == door; })) needs.push_back({door, int(i)});
    }
  }
  std::map<Dir, std::vector<int>> sideTaken;  // edge cells already under a door, per side
  for (Dir d : {Dir::Top, Dir::Left, Dir::Right, Dir::Bottom})
    sideTaken[d].assign(size_t(d == Dir::Top || d == Dir::Bottom ? recipe.w : recipe.h), 0);
  for (auto [doorColorValue, owner] : needs) {
    const Block& b = L.blocks[size_t(owner)];
    bool placed = false;
    for (int tries = 0; tries < 24 && !placed; ++tries) {
      const Dir side = Dir(Rand(rng, 0, 3));
      const bool byColumn = side == Dir::Top || side == Dir::Bottom;
      const int len = byColumn ? recipe.w : recipe.h;
      int lo = 1 << 20, hi = -1;
      for (Cell c : b.shape) {
        const int v = byColumn ? b.pos.x + c.x : b.pos.y + c.y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      const int width = std::min(len, hi - lo + 1 + (Chance(rng, 0.3) ? 1 : 0));
      // The run may slide back by its spare cell but still covers the block's extent: for columns
      // 2 to 3 and width 3, `a` is 1 or 2. The clamp keeps it on the edge. From the 13th try the
      // door may sit anywhere on the side, as being in line matters less than having a door.
      int a = std::clamp(lo - Rand(rng, 0, width - (hi - lo + 1)), 0, len - width);
      if (tries >= 12) a = Rand(rng, 0, len - width);  // anywhere on the edge, if need be
      bool free = true;
      for (int k = a; k < a + width; ++k) free &= sideTaken[side][size_t(k)] == 0;
      if (!free) continue;
      for (int k = a; k < a + width; ++k) sideTaken[side][size_t(k)] = 1;
      Door d;
      d.name = "Door_" + std::to_string(L.doors.size() + 1);
      d.color = doorColorValue;
      d.dir = side;
      d.width = width;
      d.pos = DoorCell(side, a, width, recipe.w, recipe.h);
      L.doors.push_back(d);
      placed = true;
    }
    // Without its door a colour could not leave the board, so the whole layout is given up.
    if (!placed) return std::nullopt;
  }
  if (L.doors.empty()) return std::nullopt;

  if (Has(mix, Element::Lock)) {
    for (int k = 0, n = Rand(rng, 1, std::min(2, int(L.doors.size()))); k < n; ++k)
      L.doors[size_t(Rand(rng, 0, int(L.doors.size()) - 1))].lock = Chance(rng, 0.5) ? 1 : 2;
  }
  if (Has(mix, Element::IceDoor)) L.doors[size_t(Rand(rng, 0, int(L.doors.size()) - 1))].ice = Rand(rng, 1, 2);
  if (Has(mix, Element::Gate)) {
    for (int k = 0, n = Rand(rng, 1, 2); k < n; ++k) {
      for (int tries = 0; tries < 30; ++tries) {
        Gate g;
        g.pos = {Rand(rng, 0, recipe.w - 1), Rand(rng, 0, recipe.h - 1)};
        const int shape = Rand(rng, 0, 2);
        g.w = shape == 1 ? 2 : 1;
        g.h = shape == 2 ? 2 : 1;
        bool ok = true;
        for (int x = 0; x < g.w; ++x)
          for (int y = 0; y < g.h; ++y) ok &= board.Inside(g.pos + Cell{x, y}) && board.At(g.pos + Cell{x, y}) == -1;
        if (!ok) continue;
        const int c = palette[size_t(Rand(rng, 0, ncolors - 1))];
        g.color = c;
        g.name = "Gate_" + std::to_string(L.gates.size() + 1);
        // Marking the cells keeps a second gate off them; the -2 also tells them from block
        // indices in the wall step.
        for (int x = 0; x < g.w; ++x)
          for (int y = 0; y < g.h; ++y) board.At(g.pos + Cell{x, y}) = -2;
        L.gates.push_back(g);
        break;
      }
    }
  }
  if (Has(mix, Element::Wall)) {
    for (int k = 0, n = Rand(rng, 1, 3); k < n; ++k) {
      for (int tries = 0; tries < 30; ++tries) {
        const bool vertical = Chance(rng, 0.5);
        const int span = Rand(rng, 1, 2);
        // The ranges keep the cells on both sides of the wall on the board. On a width of 8 a
        // vertical wall has x up to 6, so its right-hand neighbour is at most 7.
        const Cell a{Rand(rng, 0, recipe.w - (vertical ? 2 : span)), Rand(rng, 0, recipe.h - (vertical ? span : 2))};
        // Never between two cells of one block: it would be held by the wall for good.
        bool splits = false;
        for (int s = 0; s < span; ++s) {
          const Cell p = vertical ? a + Cell{0, s} : a + Cell{s, 0};
          const Cell q = vertical ? p + Cell{1, 0} : p + Cell{0, 1};
          // The >= 0 test is needed because two free cells, or two gate cells, also hold equal
          // values.
          splits |= board.At(p) >= 0 && board.At(p) == board.At(q);
        }
        if (splits) continue;
        Wall wall;
        wall.name = "Wall_" + std::to_string(L.walls.size() + 1);
        wall.wallColor = 1;
        if (vertical) {
          // Cells are 2 world units apart, so + 1 is the border between two of them. Along the
          // wall, span - 1 finds the middle: two cells need an offset of 1.
          wall.cx = L.WorldX(a.x) + 1;
          wall.cy = L.WorldY(a.y) + float(span - 1);
          wall.sizeX = 0.16f;
          wall.sizeY = 2.0f * float(span);
        } else {
          wall.cx = L.WorldX(a.x) + float(span - 1);
          wall.cy = L.WorldY(a.y) + 1;
          wall.sizeX = 2.0f * float(span);
          wall.sizeY = 0.16f;
        }
        wall.hw = wall.sizeX / 2;
        wall.hh = wall.sizeY / 2;
        L.walls.push_back(wall);
        break;
      }
    }
  }
  if (Has(mix, Element::Constraint)) {
    for (int k = 0, n = Rand(rng, 1, 2); k < n; ++k) {
      const int i = pick(plainBlock);
      if (i >= 0) L.blocks[size_t(i)].constraint = Chance(rng, 0.5) ? Constraint::XLocked : Constraint::YLocked;
    }
  }
  if (Has(mix, Element::Ice)) {
    for (int k = 0, n = Rand(rng, 1, 2); k < n; ++k) {
      const int i = pick(plainBlock);
      if (i >= 0) L.blocks[size_t(i)].ice = Rand(rng, 1, 1 + recipe.difficulty);
    }
  }
  if (Has(mix, Element::Chain)) {
    const int i = pick(plainBlock);
    if (i >= 0) {
      Block& locked = L.blocks[size_t(i)];
      locked.chain = Rand(rng, 1, 2);
      int keys = 0;
      for (int k = 0; k < locked.chain; ++k) {
        const int j = pick([&](const Block& b) { return plainBlock(b) && b.name != locked.name; });
        if (j < 0) break;
        L.blocks[size_t(j)].key = true;
        ++keys;
      }
      if (keys == 0) return std::nullopt;
      // The chain count must match the keys handed out. If 2 was drawn but just one other plain
      // block was left, it drops to 1; with no key at all the layout is given up.
      locked.chain = keys;
    }
  }
  if (Has(mix, Element::Bomb)) {
    const int i = pick(plainBlock);
    if (i >= 0) {
      L.blocks[size_t(i)].bomb = true;
      // A first value, 8 to 24 at difficulty 3. Make sets a new one from the solution if the
      // bomb's block leaves in it.
      L.blocks[size_t(i)].bombTime = float(Rand(rng, 14, 30) - 2 * recipe.difficulty);
    }
  }
  if (Has(mix, Element::Link)) {
    // Two blocks side by side become a group, each its own part.
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < L.blocks.size(); ++i)
      for (size_t j = i + 1; j < L.blocks.size(); ++j) {
        if (!plainBlock(L.blocks[i]) || !plainBlock(L.blocks[j])) continue;
        bool touch = false;
        for (Cell a : L.blocks[i].shape)
          for (Cell b : L.blocks[j].shape) {
            const Cell d = (L.blocks[i].pos + a) - (L.blocks[j].pos + b);
            // A distance of exactly 1 means the two cells share an edge; a diagonal gives 2 and
            // doesn't count.
            touch |= std::abs(d.x) + std::abs(d.y) == 1;
          }
        if (touch) pairs.push_back({int(i), int(j)});
      }
    if (!pairs.empty()) {
      auto [i, j] = pairs[size_t(Rand(rng, 0, int(pairs.size()) - 1))];
      Group g;
      g.name = "Link_1";
      g.pos = L.blocks[size_t(i)].pos;
      g.members = {i, j};
      g.parts = {{i}, {j}};
      for (int m : g.members) {
        // 0 is the index of the group in L.groups, which holds at most this one.
        L.blocks[size_t(m)].group = 0;
        L.blocks[size_t(m)].name = g.name + "/" + L.blocks[size_t(m)].name;
      }
      L.groups.push_back(g);
    }
  }
  // The steps above may quietly place nothing, for instance when no plain block is left, so what
  // the recipe insists on is checked on the finished board.
  for (Element e : recipe.required) {
    bool present = false;
    switch (e) {
      case Element::Star: present = !starDoors.empty(); break;
      case Element::Lock: for (auto& d : L.doors) present |= d.lock != 0; break;
      case Element::IceDoor: for (auto& d : L.doors) present |= d.ice > 0; break;
      case Element::Gate: present = !L.gates.empty(); break;
      case Element::Wall: present = !L.walls.empty(); break;
      case Element::Constraint: for (auto& b : L.blocks) present |= b.constraint != Constraint::None; break;
      case Element::Layer: for (auto& b : L.blocks) present |= b.hasTop; break;
      case Element::Dark: for (auto& b : L.blocks) present |= !color::IsCounted(b.color); break;
      case Element::Ice: for (auto& b : L.blocks) present |= b.ice > 0; break;
      case Element::Chain: for (auto& b : L.blocks) present |= b.chain > 0; break;
      case Element::Bomb: for (auto& b : L.blocks) present |= b.bomb; break;
      case Element::Link: present = !L.groups.empty(); break;
    }
    if (!present) return std::nullopt;
  }
  // What the game will read: write it out and read it back, with every layout check.
  std::vector<std::string> errors;
  // The level read back is the one returned, not L, so the solver works on what survives the file
  // format.
  Level back = ReadLayout(nlohmann::json::parse(WriteLayout(L).dump()), 30, errors);
  if (!errors.empty()) return std::nullopt;
  return back;
}

// Returns the nearest hit, which may still lie outside the window, or nothing if no attempt could
// be laid and won. Attempts run in order, and on equal distance the earlier one stays.
std::optional<Made> Make(const Recipe& recipe, uint32_t seed, int attempts) {
  std::optional<Made> best;
  int bestDistance = 1 << 20;
  // How far a score lies outside the window, 0 inside it. Difficulty 2 with shift 6 gives 10 to
  // 13, so 15 and 8 are both 2 away. A negative scoreLo or scoreHi means unset and falls back to
  // these defaults.
  auto distance = [&](int score) {
    const int lo = recipe.scoreLo >= 0 ? recipe.scoreLo
                                       : recipe.shift + (recipe.difficulty == 1 ? 0 : recipe.difficulty == 2 ? 4 : 8);
    const int hi = recipe.scoreHi >= 0       ? recipe.scoreHi
                   : recipe.difficulty == 1 ? recipe.shift + 3
                   : recipe.difficulty == 2 ? recipe.shift + 7
                                            : 1 << 10;
    return score < lo ? lo - score : score > hi ? score - hi : 0;
  };
  for (int a = 0; a < attempts; ++a) {
    // Each attempt gets its own engine from the seed and its number, so its board doesn't depend
    // on how many draws earlier attempts made. The unsigned arithmetic wraps by design of the
    // type.
    std::mt19937 rng(seed * 2654435761u + uint32_t(a) * 40503u + 17u);
    std::optional<Level> laid = Lay(recipe, rng);
    if (!laid) continue;
    // Solved against a generous clock first; the level's own clock is set from the solution.
    laid->levelTime = 900;
    Rules rules(*laid);
    SolveLimits limits;
    // A board that takes more than this to solve is more than a level of the set should ask. The
    // bound is in boards, not seconds, so the same seed makes the same levels on any machine.
    limits.maxStates = 60000;
    limits.maxSeconds = 1e9;
    Solution sol = Solve(rules, limits);
    if (sol.status != Solution::Status::Won) continue;
    const int score = Difficulty(rules, sol);
    const int d = distance(score);
    // Setting the clocks and solving again costs a second search, so it is done just for boards
    // that beat the best so far.
    if (d < bestDistance) {
      // The clock and the bombs are set for a person, who thinks before each drag: a few seconds a
      // drag, more on easy levels. The solver's own play is far quicker and must fit as well.
      const float perMove = recipe.difficulty == 1 ? 8.0f : recipe.difficulty == 2 ? 7.0f : 6.0f;
      const float human = float(sol.moves.size()) * perMove + 20;
      const float play = float(sol.frames()) * timing::kFrame;
      // Rounded up to full tens, with 60 as the least: 12 moves at difficulty 2 give 12 * 7 + 20 =
      // 104, so 110 unless the solver's own play needs more.
      const int levelTime = std::max(60, int(std::ceil(std::max(human, play + 2 * timing::kMargin) / 10)) * 10);
      Level timed = *laid;
      timed.levelTime = float(levelTime);
      for (size_t k = 0; k < sol.moves.size(); ++k) {
        const Move& m = sol.moves[k];
        if (!m.exits() || rules.slots()[size_t(m.exitSlot)].isLower) continue;
        Block& b = timed.blocks[size_t(rules.slots()[size_t(m.exitSlot)].block)];
        // k + 1 drags have been made once this block is out. The fuse allows two seconds a drag
        // less than the level clock, plus 6, rounded up to fives and at least 10: third drag on an
        // easy level, 3 * 6 + 6 = 24, so 25.
        if (b.bomb) b.bombTime = std::max(10.0f, std::ceil((float(k + 1) * (perMove - 2) + 6) / 5) * 5);
      }
      // Solved again with its own clock and bombs: what is kept is what solve says of the level.
      Rules timedRules(timed);
      Solution check = Solve(timedRules, limits);
      if (check.status != Solution::Status::Won) continue;
      // The second solution can differ from the first, so its score is measured anew and has to
      // beat the best by itself.
      const int kept = Difficulty(timedRules, check);
      if (distance(kept) >= bestDistance) continue;
      bestDistance = distance(kept);
      best = Made{std::move(timed), std::move(check), kept, Band(kept, recipe.shift), levelTime, a + 1};
    }
    // Nothing can be nearer than inside the window, so the remaining attempts are spared.
    if (bestDistance == 0) break;
  }
  return best;
}

}  // namespace lvl::gen
