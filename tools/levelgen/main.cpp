// levelgen: makes levels that solve wins and writes them, with their table rows, into a folder
// laid out like assets/ (playtest and solve read it with --content DIR; copying it over assets/
// ships it).
//
//   levelgen --out DIR [--first-id N] [--count N] [--size WxH] [--blocks N] [--colors N]
//            [--mix ice,chain,...] [--difficulty 1|2|3] [--seed S] [--attempts N]
//   levelgen --out DIR --set [--first-id N] [--last-id N] [--seed S]
//
// The first form makes --count levels of one kind. --set makes the level set after the shipped
// maps: a rising curve that brings in each element in turn (its NewElementType on the map row),
// then mixes them, and sets the "Common" loop rows to repeat the maps after the last introduction.
// The shipped maps are never overwritten: ids start after the last shipped map.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelgen/generator.h"
#include "tools/levelgen/output.h"
#include "tools/model/tables.h"
#include "tools/model/timing.h"

namespace {

using lvl::gen::Element;

void Usage() {
  std::fprintf(stderr,
               "usage: levelgen --out DIR [--first-id N] [--count N] [--size WxH] [--blocks N] [--colors N]\n"
               "                [--mix a,b,...] [--difficulty 1|2|3] [--seed S] [--attempts N]\n"
               "       levelgen --out DIR --set [--first-id N] [--last-id N] [--seed S]\n"
               "mix elements: star lock gate wall constraint layer dark ice chain bomb link icedoor\n");
}

struct Planned {
  int id;
  lvl::gen::Spec spec;
  int newElement = 0;
};

/// The level set after the shipped maps: sizes, counts and difficulty rise; each element not yet
/// shown by the shipped maps is brought in on a level of its own, practised, then mixed.
std::vector<Planned> Curve(int first, int last, uint32_t seed, int& loopBegin) {
  // The shipped maps already show star colours, locks, gates, walls, move constraints, two-layer
  // blocks and dark blocks.
  std::vector<Element> known = {Element::Star, Element::Lock, Element::Gate, Element::Wall, Element::Constraint,
                                Element::Layer, Element::Dark};
  const std::vector<Element> fresh = {Element::Ice, Element::Chain, Element::Bomb, Element::Link, Element::IceDoor};
  std::map<int, Element> intro;
  for (size_t k = 0; k < fresh.size(); ++k) intro[first + 3 + int(k) * 5] = fresh[k];
  loopBegin = std::min(last, first + 3 + int(fresh.size() - 1) * 5 + 3);
  std::vector<Planned> out;
  std::vector<std::pair<int, Element>> introduced;
  for (int id = first; id <= last; ++id) {
    const float t = float(id - first) / float(std::max(1, last - first));
    lvl::gen::Spec s;
    s.name = "Level_" + std::to_string(id);
    s.w = std::min(8, 5 + int(std::lround(3 * t)));
    s.h = std::min(10, s.w + 1 + (id % 3 == 0 ? 1 : 0));
    // Fuller boards as the set goes on: fewer free lanes, more blocks in each other's way.
    s.blocks = 3 + int(std::lround(9 * t)) + (id % 4 == 3 ? 1 : 0);
    s.colors = std::min(s.blocks, 3 + int(std::lround(4 * t)));
    s.difficulty = std::min(3, 1 + (t > 0.3f) + (t > 0.65f) + (id % 5 == 4 ? 1 : 0));
    Planned p{id, s, 0};
    if (auto it = intro.find(id); it != intro.end()) {
      // A new element on a small, easy board of its own.
      p.spec.mix = {it->second};
      p.spec.required = {it->second};
      p.spec.difficulty = 1;
      p.spec.blocks = std::min(p.spec.blocks, 5);
      p.spec.colors = std::min(p.spec.colors, 4);
      p.newElement = int(it->second);
      introduced.push_back({id, it->second});
      known.push_back(it->second);
    } else {
      // The newest element while it is fresh, and more of the others as the set goes on.
      std::vector<Element> mix;
      if (!introduced.empty() && id - introduced.back().first <= 4) mix.push_back(introduced.back().second);
      const int extra = 1 + (t > 0.4f) + (t > 0.75f) - int(mix.size());
      std::vector<Element> pool;
      for (Element e : known)
        if (std::find(mix.begin(), mix.end(), e) == mix.end()) pool.push_back(e);
      std::mt19937 pickRng(uint32_t(id) * 2246822519u + seed);
      std::shuffle(pool.begin(), pool.end(), pickRng);
      for (int k = 0; k < extra && k < int(pool.size()); ++k) mix.push_back(pool[size_t(k)]);
      p.spec.mix = mix;
      if (!mix.empty()) p.spec.required = {mix.front()};
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool set = false;
  int firstId = -1, lastId = -1, count = 1, attempts = 300;
  uint32_t seed = 1;
  lvl::gen::Spec base;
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
    } else if (a == "--mix") {
      std::stringstream ss(value());
      std::string name;
      while (std::getline(ss, name, ',')) {
        if (name.empty()) continue;
        auto e = lvl::gen::ElementFromName(name);
        if (!e) {
          std::fprintf(stderr, "unknown element %s\n", name.c_str());
          Usage();
          return 2;
        }
        base.mix.push_back(*e);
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
  if (firstId < 0) firstId = lastShipped + 1;
  if (firstId <= lastShipped) {
    std::fprintf(stderr, "map %d is shipped; new maps start at %d\n", firstId, lastShipped + 1);
    return 2;
  }
  std::vector<Planned> plan;
  int loopBegin = -1;
  if (set) {
    if (lastId < 0) lastId = std::max(60, firstId);
    plan = Curve(firstId, lastId, seed, loopBegin);
  } else {
    base.required = base.mix;
    for (int k = 0; k < count; ++k) {
      Planned p{firstId + k, base, 0};
      p.spec.name = "Level_" + std::to_string(p.id);
      plan.push_back(p);
    }
  }

  // The tables start as the shipped ones; rows of the new maps are put after them.
  lvl::gen::Output output(out, assets);
  std::string error;
  if (!output.Open(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  int failed = 0;
  for (const Planned& p : plan) {
    auto made = lvl::gen::Make(p.spec, seed * 1000003u + uint32_t(p.id), attempts);
    if (!made) {
      std::fprintf(stderr, "%s: no level that solve wins in %d attempts\n", p.spec.name.c_str(), attempts);
      ++failed;
      continue;
    }
    if (!output.Add(p.id, *made, p.newElement, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    std::string mix;
    for (Element e : p.spec.mix) mix += std::string(mix.empty() ? "" : ",") + lvl::gen::ElementName(e);
    std::printf("Level_%d: %d x %d, %zu blocks%s%s: %zu moves (%d to place a block), %.0f s of play, clock %d s, "
                "difficulty %d (score %d), %d attempt%s\n",
                p.id, made->level.w, made->level.h, made->level.blocks.size(), mix.empty() ? "" : ", ", mix.c_str(),
                made->solution.moves.size(), made->solution.restMoves(),
                double(made->solution.frames()) * double(lvl::timing::kFrame), made->levelTime,
                lvl::gen::Band(made->score), made->score, made->attempts, made->attempts == 1 ? "" : "s");
    std::fflush(stdout);
  }
  if (loopBegin > 0) output.SetLoop(loopBegin, lastId);
  if (!output.Save(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return failed == 0 ? 0 : 1;
}
