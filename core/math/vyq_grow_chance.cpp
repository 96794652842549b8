#include "core/math/vyq_grow_chance.h"

#include <stdexcept>

#include "engine/core/log.h"

void VYQGrowChanceExpectationCalculater::CalculateExpectation() {
  auto grow = Decimal::Parse(SGrowRate), min = Decimal::Parse(SMinRate), max = Decimal::Parse(SMaxRate);
  if (!grow || !min || !max) return;
  GrowRate = *grow;
  MinRate = *min;
  MaxRate = *max;
  const Decimal one(1);
  if (MaxRate > one) MaxRate = one;
  Decimal expectation, allFailed = one;
  try {
    for (int n = 1; n <= MaxCaculateTimes; ++n) {
      Decimal p = MinRate + GrowRate * Decimal(n - 1);
      if (p > MaxRate) p = MaxRate;
      expectation += Decimal(n) * (p * allFailed);
      if (p >= one) break;
      allFailed *= one - p;
    }
  } catch (const std::exception& e) {
    // Rates far outside 0..1 can run past the decimal range.
    eng::Log::Error(std::string("VYQGrowChanceExpectationCalculater: ") + e.what());
    return;
  }
  Expectation = expectation;
  SExpectation = expectation.ToString();
  eng::Log::Info("Expected number of times:" + SExpectation);
  // No try made (or none could succeed): there is no probability to give.
  if (!expectation.IsZero()) eng::Log::Info("Expected probability:" + (one / expectation).ToString());
}
