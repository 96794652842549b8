// VYQGrowChanceExpectationCalculater: a designer's calculator for draws whose chance rises with
// every failed try. Try n succeeds with MinRate + GrowRate * (n - 1), capped at MaxRate (itself at
// most 1); the expectation is the mean number of tries until the first success, counted over at
// most MaxCaculateTimes tries and stopping after a try that is certain. Exact decimal arithmetic.
// Run from the inspector; nothing in the game calls it.
#pragma once

#include <string>

#include "core/math/decimal.h"
#include "engine/scene/component.h"

class VYQGrowChanceExpectationCalculater : public eng::Component {
  ENG_COMPONENT(VYQGrowChanceExpectationCalculater)
 public:
  std::string SGrowRate;
  std::string SMinRate;
  std::string SMaxRate;
  Decimal GrowRate;
  Decimal MinRate;
  Decimal MaxRate;
  int MaxCaculateTimes = 0;
  Decimal Expectation;
  std::string SExpectation;

  /// Parses the three rate texts (stops with no change when one is no number), computes the
  /// expectation into Expectation and SExpectation and logs it with its inverse.
  void CalculateExpectation();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("SGrowRate", &VYQGrowChanceExpectationCalculater::SGrowRate);
    b.Field("SMinRate", &VYQGrowChanceExpectationCalculater::SMinRate);
    b.Field("SMaxRate", &VYQGrowChanceExpectationCalculater::SMaxRate);
    b.Field("MaxCaculateTimes", &VYQGrowChanceExpectationCalculater::MaxCaculateTimes);
    b.Field("SExpectation", &VYQGrowChanceExpectationCalculater::SExpectation);
  }
};
