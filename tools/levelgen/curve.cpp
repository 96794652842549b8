#include "tools/levelgen/curve.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lvl::gen {

namespace {

bool Has(const std::vector<Element>& v, Element e) { return std::find(v.begin(), v.end(), e) != v.end(); }

/// The elements each round of ten maps after the first stage puts in every map, in turn.
const std::vector<Element>& FeatureOrder() {
  static const std::vector<Element> order = {Element::Wall,  Element::Ice,        Element::Lock,    Element::Chain,
                                             Element::Gate,  Element::Bomb,       Element::Star,    Element::Link,
                                             Element::Constraint, Element::IceDoor, Element::Layer, Element::Dark};
  return order;
}

/// A map of the second stage: every element known, the board full, the difficulty rising in rounds
/// of five maps (a rest after each hard map) on windows that move up along the set.
Planned Later(int id, uint32_t seed, const std::vector<Element>& known) {
  // Where the map stands in the stage, by id alone, so a map is the same whatever the set's end.
  const float t = std::clamp(float(id - kFirstStageLast - 1) / float(kSetLast - kFirstStageLast - 1), 0.0f, 1.0f);
  const int step = id % 5;  // 0 a rest after the hard map, then easy, medium twice, hard
  static const int kDifficulty[5] = {1, 1, 2, 2, 3};
  static const int kMoreBlocks[5] = {-3, 0, 1, 1, 2};
  Recipe s;
  s.name = "Level_" + std::to_string(id);
  s.w = 8 + (t >= 0.5f ? 1 : 0);
  s.h = s.w + 1 + (id % 3 == 0 ? 1 : 0);
  s.blocks = 11 + int(std::lround(6 * t)) + kMoreBlocks[step];
  s.colors = std::min(s.blocks, 6 + int(std::lround(2 * t)));
  s.difficulty = kDifficulty[step];
  s.shift = BandShift(id);
  // A rest sits below the easy window; a hard map is bounded so that it stays a step, not a wall.
  if (step == 0) {
    s.scoreLo = std::max(0, s.shift - 5);
    s.scoreHi = s.shift - 1;
  } else if (step == 4) {
    s.scoreLo = s.shift + 8;
    s.scoreHi = s.shift + 13;
  }
  // Each round of ten maps puts one element in every map; the others join it, more as the set goes on.
  std::vector<Element> featured;
  for (Element e : FeatureOrder())
    if (Has(known, e)) featured.push_back(e);
  Planned p{id, s, 0};
  if (featured.empty()) return p;
  const Element lead = featured[size_t((id - kFirstStageLast - 1) / 10) % featured.size()];
  std::vector<Element> mix = {lead};
  const int extra = step == 0 ? 0 : 1 + (t > 0.35f) + (t > 0.7f);
  std::vector<Element> pool;
  for (Element e : known)
    if (e != lead) pool.push_back(e);
  std::mt19937 pickRng(uint32_t(id) * 2246822519u + seed);
  std::shuffle(pool.begin(), pool.end(), pickRng);
  for (int k = 0; k < extra && k < int(pool.size()); ++k) mix.push_back(pool[size_t(k)]);
  p.recipe.mix = mix;
  p.recipe.required = {lead};
  return p;
}

}  // namespace

/// The level set after the hand-made maps. Up to kFirstStageLast: sizes, counts and difficulty
/// rise; walls and then each of `fresh` (in order) are brought in on an easy map of their own,
/// practised for the next four maps, and mixed after that. After it: see Later. The loop starts on
/// the third map after the last introduction and ends on the last map.
SetPlan Curve(int first, int last, uint32_t seed, const std::vector<Element>& fresh) {
  SetPlan plan;
  plan.loopEnd = last;
  // The hand-made maps show star colours, locks, gates, move constraints, two-layer blocks and dark
  // blocks (walls too, beside the gates of map 4, but they get a map of their own here).
  std::vector<Element> known = {Element::Star, Element::Lock, Element::Gate, Element::Constraint, Element::Layer,
                                Element::Dark};
  std::vector<Element> intros = {Element::Wall};
  for (Element e : fresh)
    if (!Has(intros, e) && !Has(known, e)) intros.push_back(e);
  if (first > kFirstStageLast) {
    // Only later maps: every element was brought in before them, and the loop keeps its start.
    known.insert(known.end(), intros.begin(), intros.end());
    for (int id = first; id <= last; ++id) plan.maps.push_back(Later(id, seed, known));
    return plan;
  }
  // The first stage's curve runs over its own maps, whatever follows it.
  const int stageLast = std::min(last, kFirstStageLast);
  std::map<int, Element> intro;
  // Walls come first, on the map right after the hand-made ones (map 4 showed them beside its gates).
  for (size_t k = 0; k < intros.size(); ++k) intro[first + int(k) * 5] = intros[k];
  plan.loopBegin = std::min(last, first + int(intros.size() - 1) * 5 + 3);
  std::vector<std::pair<int, Element>> introduced;
  for (int id = first; id <= stageLast; ++id) {
    const float t = float(id - first) / float(std::max(1, stageLast - first));
    Recipe s;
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
      p.recipe.mix = {it->second};
      p.recipe.required = {it->second};
      p.recipe.difficulty = 1;
      p.recipe.blocks = std::min(p.recipe.blocks, 5);
      p.recipe.colors = std::min(p.recipe.colors, 4);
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
        if (!Has(mix, e)) pool.push_back(e);
      std::mt19937 pickRng(uint32_t(id) * 2246822519u + seed);
      std::shuffle(pool.begin(), pool.end(), pickRng);
      for (int k = 0; k < extra && k < int(pool.size()); ++k) mix.push_back(pool[size_t(k)]);
      p.recipe.mix = mix;
      if (!mix.empty()) p.recipe.required = {mix.front()};
    }
    plan.maps.push_back(std::move(p));
  }
  // Elements not yet brought in by the end of the first stage (a short set) stay out of the rest.
  for (int id = std::max(first, kFirstStageLast + 1); id <= last; ++id) plan.maps.push_back(Later(id, seed, known));
  return plan;
}

int BandShift(int mapId) {
  return mapId <= kFirstStageLast ? 0 : 6 + (mapId - kFirstStageLast - 1) * 7 / (kSetLast - kFirstStageLast);
}

uint32_t MapSeed(uint32_t seed, int mapId) { return seed * 1000003u + uint32_t(mapId); }

}  // namespace lvl::gen
