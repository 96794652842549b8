#include "tools/levelgen/curve.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lvl::gen {

/// The level set after the hand-made maps: sizes, counts and difficulty rise; walls and then each
/// of `fresh` (in order) are brought in on an easy map of their own, practised for the next four
/// maps, and mixed after that. The loop starts on the third map after the last introduction.
SetPlan Curve(int first, int last, uint32_t seed, const std::vector<Element>& fresh) {
  SetPlan plan;
  plan.loopEnd = last;
  // The hand-made maps show star colours, locks, gates, move constraints, two-layer blocks and dark
  // blocks (walls too, beside the gates of map 4, but they get a map of their own here).
  std::vector<Element> known = {Element::Star, Element::Lock, Element::Gate, Element::Constraint, Element::Layer,
                                Element::Dark};
  std::vector<Element> intros = {Element::Wall};
  for (Element e : fresh)
    if (std::find(intros.begin(), intros.end(), e) == intros.end() &&
        std::find(known.begin(), known.end(), e) == known.end())
      intros.push_back(e);
  std::map<int, Element> intro;
  // Walls come first, on the map right after the hand-made ones (map 4 showed them beside its gates).
  for (size_t k = 0; k < intros.size(); ++k) intro[first + int(k) * 5] = intros[k];
  plan.loopBegin = std::min(last, first + int(intros.size() - 1) * 5 + 3);
  std::vector<std::pair<int, Element>> introduced;
  for (int id = first; id <= last; ++id) {
    const float t = float(id - first) / float(std::max(1, last - first));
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
        if (std::find(mix.begin(), mix.end(), e) == mix.end()) pool.push_back(e);
      std::mt19937 pickRng(uint32_t(id) * 2246822519u + seed);
      std::shuffle(pool.begin(), pool.end(), pickRng);
      for (int k = 0; k < extra && k < int(pool.size()); ++k) mix.push_back(pool[size_t(k)]);
      p.recipe.mix = mix;
      if (!mix.empty()) p.recipe.required = {mix.front()};
    }
    plan.maps.push_back(std::move(p));
  }
  return plan;
}

uint32_t MapSeed(uint32_t seed, int mapId) { return seed * 1000003u + uint32_t(mapId); }

}  // namespace lvl::gen
