// Random draws, weighted picks, invariant number parsing, distances, and big numbers with unit
// letters. Every draw comes from Random, the game's one generator.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/collections/vyq_list_pool.h"
#include "core/math/random.h"
#include "engine/math/math.h"

namespace VYQMath {

/// Uniform integer in [min, max); min when the bounds are equal.
inline int RandomRange(int min, int max) { return Random::Range(min, max); }
inline int RandomRange(int max) { return Random::Range(0, max); }
/// Uniform float in [min, max], both ends included.
inline float RandomFloatRange(float min, float max) { return Random::Range(min, max); }
inline float RandomFloatRange(float max) { return Random::Range(0.0f, max); }

/// Index drawn with probability weight / total. Weights of 0 or less (and non-finite float
/// weights) are never drawn. -1 only when no weight is positive (an empty list included).
int WeightRandom(std::span<const int> weights);
int WeightRandom(std::span<const float> weights);
inline int WeightRandom(const std::vector<int>& weights) { return WeightRandom(std::span<const int>(weights)); }
inline int WeightRandom(const std::vector<float>& weights) { return WeightRandom(std::span<const float>(weights)); }

/// Weighted pick over items whose weight a selector gives (an integer or a float per item). The
/// weights are gathered in a pooled list, so a draw allocates nothing once the pool is warm.
template <class Items, class Selector>
int WeightRandom(const Items& items, Selector&& weight) {
  using W = std::decay_t<decltype(weight(*std::begin(items)))>;
  if constexpr (std::is_integral_v<W>) {
    auto list = VYQListPool<int>::Spawn();
    for (const auto& item : items) list->push_back(int(weight(item)));
    int index = WeightRandom(std::span<const int>(*list));
    VYQListPool<int>::Despawn(std::move(list));
    return index;
  } else {
    static_assert(std::is_floating_point_v<W>, "weights are integers or floats");
    auto list = VYQListPool<float>::Spawn();
    for (const auto& item : items) list->push_back(float(weight(item)));
    int index = WeightRandom(std::span<const float>(*list));
    VYQListPool<float>::Despawn(std::move(list));
    return index;
  }
}
/// The integer-selector form under its own name.
template <class Items, class PredicateInt>
int WeightRandomPI(const Items& items, PredicateInt&& weight) {
  auto list = VYQListPool<int>::Spawn();
  for (const auto& item : items) list->push_back(int(weight(item)));
  int index = WeightRandom(std::span<const int>(*list));
  VYQListPool<int>::Despawn(std::move(list));
  return index;
}

/// Parses with every number style in the invariant culture (blanks, either sign position,
/// parentheses, ".", "," separators, exponent, "¤"). Text that is no number logs an error and
/// gives 0.
double DoubleNumber(std::string_view text);
float FloatNumber(std::string_view text);
/// Same parse; false with 0 on text that is no number.
bool TryFloatNumber(std::string_view text, float& value);
/// False with 0 when the text holds none of ".", "e", "E" (integers are left to the caller);
/// otherwise as TryFloatNumber in double precision.
bool TryDoubleNumber(std::string_view text, double& value);

float Distance(const eng::Vector3& p1, const eng::Vector3& p2);
/// Length of the path through the points in order; 0 for fewer than two.
float Distance(std::span<const eng::Vector3> points);
/// Direction from p1 to p2 in the x-y plane, degrees in [-180, 180].
float Atan2(const eng::Vector3& p1, const eng::Vector3& p2);

}  // namespace VYQMath

/// The weighted picks under a second name.
namespace VYQWeightRandomUtility {
inline int WeightRandom(std::span<const int> weights) { return VYQMath::WeightRandom(weights); }
inline int WeightRandom(std::span<const float> weights) { return VYQMath::WeightRandom(weights); }
inline int WeightRandom(const std::vector<int>& weights) { return VYQMath::WeightRandom(weights); }
inline int WeightRandom(const std::vector<float>& weights) { return VYQMath::WeightRandom(weights); }
template <class Items, class Selector>
int WeightRandom(const Items& items, Selector&& weight) {
  return VYQMath::WeightRandom(items, std::forward<Selector>(weight));
}
template <class Items, class PredicateInt>
int WeightRandomPI(const Items& items, PredicateInt&& weight) {
  return VYQMath::WeightRandomPI(items, std::forward<PredicateInt>(weight));
}
}  // namespace VYQWeightRandomUtility

/// Big numbers for display: "1,234K", "1M", unit letters K M B T P E Z Y S for 10^3 .. 10^27, then
/// two lower-case letters (aa, ab, ..., az, ba, ...) for each further power of a thousand.
namespace VYQMathUtils {

/// "K", "M", "B", "T", "P", "E", "Z", "Y", "S": entry i stands for 10^(3(i+1)).
extern const std::string_view m_showUnit[9];
/// "a" to "z".
extern const std::string_view m_showUnit1[26];

/// The unit text of unit index k (0 for K, 8 for S, 9 for aa, 10 for ab, ...); "" for k < 0.
std::string UnitName(int k);

inline int GetRandNumber(int min, int max) { return VYQMath::RandomRange(min, max); }

/// Digit text grouped with `mark` every three digits and cut to `digit` groups (1 or 2) with the
/// unit of the dropped groups: 1234567 gives "1M" (digit 1) or "1,234K" (digit 2). Texts under 4
/// characters come back unchanged; an "e+" exponent is expanded first; a fraction is dropped and
/// a leading minus kept in front. Other digit counts show as many groups as asked (at least one).
std::string GetFormattedData(std::string_view value, int digit, std::string_view mark);
std::string GetFormattedData(double value, int digit, std::string_view mark);

/// Plain integer digits of a number: 1.2345E+20 gives 12345 followed by 16 zeros; the fraction of
/// a number without exponent is dropped (1234.56 gives 1234).
std::string ScientificNotation(double value);
std::string ScientificNotationByString(std::string_view text);
/// A number text with an optional one-letter unit ("1.5K" gives 1500); NaN when unreadable.
double ScientificNotation(std::string_view text);

/// "2.5M" gives 2500000; a text without unit is parsed as it is. Unreadable text logs and gives 0.
double UnitToDouble(std::string_view text);
/// 1500 with digit 1 gives "1.5K", 2000 gives "2K", 1234567 with digit 2 gives "1.23M", 500 gives
/// "500". Digits other than 1..3 with a fractional quotient give the value's plain text.
std::string DoubleToUnit(float value, int digit);
std::string StringToUnit(std::string_view text, int digit);

/// Largest / smallest element; 0 for an empty collection.
int GetMaxValue(std::span<const int> values);
inline int GetMaxValue(const std::vector<int>& values) { return GetMaxValue(std::span<const int>(values)); }
int GetMinValue(std::span<const int> values);

/// Cents times 0.01.
double CentToDollar(int64_t cents);
/// Cents as an amount with at most two decimals: 1999 gives "19.99", 1000 gives "10", 5 "0.05".
std::string CentToDollarString(int64_t cents);

inline float Distance(const eng::Vector3& p1, const eng::Vector3& p2) { return VYQMath::Distance(p1, p2); }
inline float Distance(std::span<const eng::Vector3> points) { return VYQMath::Distance(points); }

}  // namespace VYQMathUtils
