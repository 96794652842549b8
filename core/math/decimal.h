// Decimal: exact decimal arithmetic for designer tools, a 96-bit integer mantissa with a
// scale of 0 to 28 decimals (28-29 significant digits), so 0.1 + 0.2 is exactly 0.3.
//
//   auto p = Decimal::Parse("0.35");          // nullopt for text that is no number
//   Decimal q = *p * Decimal(3);          // 1.05
//   q.ToString();                               // "1.05" (the scale is kept, as 1.50 stays 1.50)
//
// Sums keep the larger scale, products add the scales, quotients take the fewest decimals that
// hold the exact result (up to 28). A result that needs more digits is rounded half to even; a
// result whose whole part does not fit throws std::overflow_error, division by zero
// std::domain_error.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Decimal {
 public:
  static constexpr int MaxScale = 28;

  Decimal() = default;
  Decimal(int64_t value);  // NOLINT: integers convert implicitly, as in the arithmetic
  Decimal(int value) : Decimal(int64_t(value)) {}

  /// Invariant culture: blanks around, a leading sign, digits with "," group separators, an
  /// optional "." and decimals. More than 28 decimals are rounded.
  static std::optional<Decimal> Parse(std::string_view text);

  /// Digits with the scale's decimals ("1.50", "-0.25", "3").
  std::string ToString() const;
  double ToDouble() const;
  bool IsZero() const { return mantissa_ == 0; }
  int Scale() const { return scale_; }

  Decimal operator-() const;
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
  Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
  Decimal& operator*=(const Decimal& b) { return *this = *this * b; }

  /// Compares values (1.5 equals 1.50).
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

 private:
  unsigned __int128 mantissa_ = 0;  // below 2^96
  int scale_ = 0;
  bool negative_ = false;

  friend struct DecimalDetail;
};
