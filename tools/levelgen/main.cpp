// levelgen: makes levels that solve wins and writes them, with their table rows, into a folder
// laid out like assets/ (playtest and solve read it with --content DIR; copying it over assets/
// ships it).
//
//   levelgen --out DIR [--first-id N] [--count N] [--size WxH] [--blocks N] [--colors N]
//            [--mix ice,chain,...] [--difficulty 1|2|3] [--seed S] [--attempts N]
//   levelgen --out DIR --set [--first-id N] [--last-id N] [--seed S] [--elements a,b,...|none]
//   either form also takes [--jobs N] [--plot FILE.png]
//
// The first form makes --count levels of one kind after the shipped maps, which it never
// overwrites. --set makes the level set after the hand-made maps (from map 9 unless --first-id
// says otherwise, to map 330 unless --last-id does): a rising curve that brings in walls and then
// each of --elements in turn (its NewElementType on the map row), then mixes them, and sets the
// "Common" loop rows to repeat the maps after the last introduction. The maps from --first-id on
// are replaced in the tables written. Maps are made on --jobs threads (each from its own seed, so
// the result does not depend on them); --plot draws the curve of every map the tables written name.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/levelgen/curve.h"
#include "tools/levelgen/generator.h"
#include "tools/levelgen/output.h"
#include "tools/levelgen/plot.h"
#include "tools/model/tables.h"
#include "tools/model/timing.h"

namespace {

using lvl::gen::Element;
using lvl::gen::Planned;

/// Element names joined by commas; false (with a message) on an unknown one.
bool ParseElements(const std::string& text, std::vector<Element>& out) {
  out.clear();
  if (text == "none") return true;
  std::stringstream ss(text);
  std::string name;
  while (std::getline(ss, name, ',')) {
    if (name.empty()) continue;
    auto e = lvl::gen::ElementFromName(name);
    if (!e) {
      std::fprintf(stderr, "unknown element %s\n", name.c_str());
      return false;
    }
    out.push_back(*e);
  }
  return true;
}

void Usage() {
  std::fprintf(stderr,
               "usage: levelgen --out DIR [--first-id N] [--count N] [--size WxH] [--blocks N] [--colors N]\n"
               "                [--mix a,b,...] [--difficulty 1|2|3] [--seed S] [--attempts N]\n"
               "       levelgen --out DIR --set [--first-id N] [--last-id N] [--seed S] [--elements a,b,...|none]\n"
               "       either form also takes [--jobs N] [--plot FILE.png]\n"
               "mix elements: star lock gate wall constraint layer dark ice chain bomb link icedoor\n");
}

/// Solves every map the tables under `roots` name, with its own clock, and draws the curve.
bool Plot(const std::vector<std::string>& roots, const std::string& path) {
  std::vector<lvl::gen::CurvePoint> points;
  for (int id : lvl::MapLevelIds(roots)) {
    std::string error;
    auto row = lvl::FindMapLevel(roots, id, &error);
    if (!row) {
      std::fprintf(stderr, "plot: %s\n", error.c_str());
      return false;
    }
    std::vector<std::string> errors;
    lvl::Level level = lvl::ReadLayoutFile(row->layoutPath, row->defaultBombTime, errors);
    if (!errors.empty()) {
      std::fprintf(stderr, "plot: map %d: %s\n", id, errors.front().c_str());
      return false;
    }
    level.levelTime = float(row->levelTime);
    lvl::Rules rules(level);
    const lvl::Solution s = lvl::Solve(rules);
    if (s.status != lvl::Solution::Status::Won) {
      std::fprintf(stderr, "plot: map %d: %s\n", id, lvl::StatusName(s.status));
      return false;
    }
    points.push_back({id, int(s.moves.size()), s.restMoves(), (long long)(s.states), row->difficulty,
                      row->newElementType});
  }
  std::string error;
  if (!lvl::gen::WriteCurvePng(points, path, &error)) {
    std::fprintf(stderr, "plot: %s\n", error.c_str());
    return false;
  }
  std::printf("plot: %zu maps drawn into %s\n", points.size(), path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool set = false;
  int firstId = -1, lastId = -1, count = 1, attempts = 300;
  int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  std::string plotPath;
  uint32_t seed = 1;
  lvl::gen::Recipe base;
  std::vector<Element> fresh = {Element::Ice, Element::Chain, Element::Bomb, Element::Link, Element::IceDoor};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out") out = value();
    else if (a == "--set") set = true;
    else if (a == "--first-id") firstId = std::atoi(value().c_str());
    else if (a == "--last-id") lastId = std::atoi(value().c_str());
    else if (a == "--count") count = std::atoi(value().c_str());
    else if (a == "--seed") seed = uint32_t(std::strtoul(value().c_str(), nullptr, 10));
    else if (a == "--attempts") attempts = std::atoi(value().c_str());
    else if (a == "--jobs") jobs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--plot") plotPath = value();
    else if (a == "--blocks") base.blocks = std::atoi(value().c_str());
    else if (a == "--colors") base.colors = std::atoi(value().c_str());
    else if (a == "--difficulty") base.difficulty = std::clamp(std::atoi(value().c_str()), 1, 3);
    else if (a == "--size") {
      const std::string v = value();
      if (std::sscanf(v.c_str(), "%dx%d", &base.w, &base.h) != 2 || base.w < 1 || base.h < 1 || base.w > 24 ||
          base.h > 24) {
        std::fprintf(stderr, "--size is WxH, 1 to 24 each\n");
        return 2;
      }
    } else if (a == "--mix" || a == "--elements") {
      if (!ParseElements(value(), a == "--mix" ? base.mix : fresh)) {
        Usage();
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      Usage();
      return 2;
    }
  }
  if (out.empty()) {
    Usage();
    return 2;
  }
  const std::string assets = SORVANE_ASSETS_DIR;
  const std::vector<int> shipped = lvl::MapLevelIds({assets});
  const int lastShipped = shipped.empty() ? 0 : *std::max_element(shipped.begin(), shipped.end());
  std::vector<Planned> plan;
  int loopBegin = -1, loopEnd = -1;
  if (set) {
    if (firstId < 0) firstId = lvl::gen::kHandMadeLast + 1;
    if (firstId <= lvl::gen::kHandMadeLast) {
      std::fprintf(stderr, "maps up to %d are made by hand; the set starts after them\n", lvl::gen::kHandMadeLast);
      return 2;
    }
    if (lastId < 0) lastId = std::max(lvl::gen::kSetLast, firstId);
    lvl::gen::SetPlan curve = lvl::gen::Curve(firstId, lastId, seed, fresh);
    plan = std::move(curve.maps);
    loopBegin = curve.loopBegin;
    loopEnd = curve.loopEnd;
  } else {
    if (firstId < 0) firstId = lastShipped + 1;
    if (firstId <= lastShipped) {
      std::fprintf(stderr, "map %d is shipped; new maps start at %d\n", firstId, lastShipped + 1);
      return 2;
    }
    base.required = base.mix;
    for (int k = 0; k < count; ++k) {
      Planned p{firstId + k, base, 0};
      p.recipe.name = "Level_" + std::to_string(p.id);
      plan.push_back(p);
    }
  }

  // The tables start as the shipped ones; a set replaces the maps from its first id on.
  lvl::gen::Output output(out, assets);
  std::string error;
  if (!output.Open(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (set) output.DropFrom(firstId);
  // Each map on the next free thread; they are written in order as they come.
  std::vector<std::optional<lvl::gen::Made>> made(plan.size());
  std::vector<std::atomic<bool>> done(plan.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int k = 0; k < std::min<int>(jobs, int(plan.size())); ++k)
    workers.emplace_back([&] {
      for (size_t i = next++; i < plan.size(); i = next++) {
        made[i] = lvl::gen::Make(plan[i].recipe, lvl::gen::MapSeed(seed, plan[i].id), attempts);
        // A set has no gaps: a board too full to be won is tried again with fewer blocks.
        for (lvl::gen::Recipe r = plan[i].recipe; set && !made[i] && r.blocks > 3;) {
          r.blocks -= 2;
          made[i] = lvl::gen::Make(r, lvl::gen::MapSeed(seed, plan[i].id), attempts);
        }
        done[i] = true;
        done[i].notify_all();
      }
    });
  int failed = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const Planned& p = plan[i];
    done[i].wait(false);
    const std::optional<lvl::gen::Made>& m = made[i];
    if (!m) {
      std::fprintf(stderr, "%s: no level that solve wins in %d attempts\n", p.recipe.name.c_str(), attempts);
      ++failed;
      continue;
    }
    if (!output.Add(p.id, *m, p.newElement, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    std::string mix;
    for (Element e : p.recipe.mix) mix += std::string(mix.empty() ? "" : ",") + lvl::gen::ElementName(e);
    std::printf("Level_%d: %d x %d, %zu blocks%s%s: %zu moves (%d to place a block), %.0f s of play, clock %d s, "
                "difficulty %d (score %d), %d attempt%s\n",
                p.id, m->level.w, m->level.h, m->level.blocks.size(), mix.empty() ? "" : ", ", mix.c_str(),
                m->solution.moves.size(), m->solution.restMoves(),
                double(m->solution.frames()) * double(lvl::timing::kFrame), m->levelTime, m->band, m->score,
                m->attempts, m->attempts == 1 ? "" : "s");
    std::fflush(stdout);
  }
  for (std::thread& w : workers) w.join();
  if (loopEnd > 0) output.SetLoop(loopBegin, loopEnd);
  if (!output.Save(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!plotPath.empty() && !Plot({out, assets}, plotPath)) return 2;
  return failed == 0 ? 0 : 1;
}
