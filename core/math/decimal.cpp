/*
 * Does decimal arithmetic on integer mantissas with a separate scale and sign. Operators bring
 * their operands to a common scale or multiply them in the 256-bit Wide, where intermediate
 * results stay exact, and DecimalDetail::Make then reduces the result to a 96-bit mantissa with at
 * most 28 decimals. Parse ends in Make as well, so rounding, the overflow check and the rule that
 * zero has no sign are applied there. Division produces its digits itself and rounds before it
 * calls Make.
 */
#include "core/math/decimal.h"

#include <algorithm>
#include <stdexcept>

using u128 = unsigned __int128;

namespace {

constexpr u128 kLimit = u128(1) << 96;  // mantissas stay below this

// A 256-bit unsigned integer, little-endian 64-bit limbs: room for a product of two mantissas.
struct Wide {
  uint64_t w[4] = {0, 0, 0, 0};

  static Wide From(u128 v) {
    Wide r;
    r.w[0] = uint64_t(v);
    r.w[1] = uint64_t(v >> 64);
    return r;
  }
  bool IsZero() const { return !(w[0] | w[1] | w[2] | w[3]); }
  // 96 bits are the whole first limb plus the lower half of the second.
  bool FitsMantissa() const { return w[3] == 0 && w[2] == 0 && (w[1] >> 32) == 0; }
  u128 Low() const { return (u128(w[1]) << 64) | w[0]; }
  void MulSmall(uint64_t m) {
    u128 carry = 0;
    for (uint64_t& limb : w) {
      // Can't overflow: the largest product of two 64-bit values plus a 64-bit carry is still
      // below 2^128.
      u128 t = u128(limb) * m + carry;
      limb = uint64_t(t);
      carry = t >> 64;
    }
    if (carry) throw std::overflow_error("decimal overflow");
  }
  /// Divides by 10 and returns the remainder.
  unsigned DivMod10() {
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
      // The remainder is below 10, so cur / 10 fits one limb. Going from the top limb down carries
      // each remainder into the next.
      u128 cur = (rem << 64) | w[i];
      w[i] = uint64_t(cur / 10);
      rem = cur % 10;
    }
    return unsigned(rem);
  }
  void Add(const Wide& o) {
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
      u128 t = u128(w[i]) + o.w[i] + carry;
      w[i] = uint64_t(t);
      carry = t >> 64;
    }
    if (carry) throw std::overflow_error("decimal overflow");
  }
  /// this - o, with this >= o.
  void Sub(const Wide& o) {
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
      uint64_t a = w[i], b = o.w[i];
      uint64_t d = a - b - borrow;
      // Equal limbs borrow again only if the limb below did. For 2^64 - 1 the low limb wraps to
      // all ones and borrows, and the next becomes 1 - 0 - 1 = 0.
      borrow = (a < b || (a == b && borrow)) ? 1 : 0;
      w[i] = d;
    }
  }
  int Compare(const Wide& o) const {
    for (int i = 3; i >= 0; --i)
      if (w[i] != o.w[i]) return w[i] < o.w[i] ? -1 : 1;
    return 0;
  }
};

// Multiplies by 64-bit halves. The middle column adds three values below 2^64, so its carry
// survives in the upper half of mid.
Wide MulWide(u128 a, u128 b) {
  uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64), b0 = uint64_t(b), b1 = uint64_t(b >> 64);
  Wide r;
  u128 p00 = u128(a0) * b0, p01 = u128(a0) * b1, p10 = u128(a1) * b0, p11 = u128(a1) * b1;
  r.w[0] = uint64_t(p00);
  u128 mid = (p00 >> 64) + uint64_t(p01) + uint64_t(p10);
  r.w[1] = uint64_t(mid);
  u128 hi = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + uint64_t(p11);
  r.w[2] = uint64_t(hi);
  r.w[3] = uint64_t((hi >> 64) + (p11 >> 64));
  return r;
}

// Callers pass at most 28 digits, and 2^96 times 10^28 is below 2^190, so aligning two decimals
// never overflows.
void ScaleUp(Wide& v, int digits) {
  for (int i = 0; i < digits; ++i) v.MulSmall(10);
}

}  // namespace

struct DecimalDetail {
  /// Brings a wide value of the given scale into a decimal: drops digits (rounded half to even)
  /// while it does not fit or has more than 28 decimals.
  static Decimal Make(Wide v, int scale, bool negative) {
    unsigned last = 0;
    bool sticky = false, dropped = false;
    while (!v.FitsMantissa() || scale > Decimal::MaxScale) {
      // No decimals are left to drop, so the whole part itself is too large.
      if (scale == 0) throw std::overflow_error("decimal overflow");
      // Remembers whether anything nonzero lies below the last dropped digit, which tells a true
      // half from slightly more. At scale 30, 1250 becomes 12 (a tie, 12 is even), 1251 becomes 13
      // and 1350 becomes 14.
      if (dropped) sticky = sticky || last != 0;
      last = v.DivMod10();
      dropped = true;
      --scale;
    }
    u128 m = v.Low();
    if (dropped && (last > 5 || (last == 5 && (sticky || (m & 1))))) {
      ++m;
      // Rounding up can reach exactly 2^96, one past the largest mantissa, so one more decimal has
      // to go.
      if (m >= kLimit) {
        if (scale == 0) throw std::overflow_error("decimal overflow");
        unsigned r = unsigned(m % 10);
        m /= 10;
        --scale;
        if (r >= 5) ++m;  // r is 6 here: 2^96 ends in ...336
      }
    }
    Decimal d;
    d.mantissa_ = m;
    d.scale_ = scale;
    // A negative value that rounds to zero loses its sign, so ToString never prints "-0" and
    // comparison meets one zero.
    d.negative_ = negative && m != 0;
    return d;
  }
  // Takes b's sign separately so that subtraction can flip it without changing b. For 1.5 - 0.25
  // the mantissas become 150 and 25 at scale 2, giving 125, or 1.25. With unlike signs the smaller
  // magnitude is subtracted from the larger, as Sub requires.
  static Decimal AddSigned(const Decimal& a, bool bNegative, const Decimal& b) {
    int scale = std::max(a.scale_, b.scale_);
    Wide x = Wide::From(a.mantissa_), y = Wide::From(b.mantissa_);
    ScaleUp(x, scale - a.scale_);
    ScaleUp(y, scale - b.scale_);
    if (a.negative_ == bNegative) {
      x.Add(y);
      return Make(x, scale, a.negative_);
    }
    if (x.Compare(y) >= 0) {
      x.Sub(y);
      return Make(x, scale, a.negative_);
    }
    y.Sub(x);
    return Make(y, scale, bNegative);
  }
};

Decimal::Decimal(int64_t value) {
  negative_ = value < 0;
  // Adding 1 before negating keeps the smallest int64 in range: it gives 2^63 - 1, and the last 1
  // is added in 128 bits.
  mantissa_ = negative_ ? u128(-(value + 1)) + 1 : u128(value);
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  Wide v;
  int scale = 0, digits = 0;
  bool point = false;
  try {
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        // Digits past what 256 bits hold cannot change a value that must fit in 96 bits, except
        // as decimals: those are counted and dropped by Make's rounding.
        v.MulSmall(10);
        v.Add(Wide::From(u128(c - '0')));
        ++digits;
        if (point) ++scale;
      } else if (c == '.' && !point) {
        point = true;
      } else if (c == ',' && !point && digits > 0) {
        // Group sizes aren't checked: "1,2,3" reads as 123. A comma before the first digit or
        // after the point rejects the text.
        continue;
      } else {
        return std::nullopt;
      }
    }
    if (digits == 0) return std::nullopt;
    return DecimalDetail::Make(v, scale, negative);
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}

// Collects digits from the lowest up and pads with zeros until one stands before the point:
// mantissa 25 at scale 2 becomes "025", then "0.25".
std::string Decimal::ToString() const {
  std::string digits;
  u128 m = mantissa_;
  do {
    digits.push_back(char('0' + int(m % 10)));
    m /= 10;
  } while (m != 0);
  while (int(digits.size()) <= scale_) digits.push_back('0');
  std::reverse(digits.begin(), digits.end());
  if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
  if (negative_) digits.insert(digits.begin(), '-');
  return digits;
}

double Decimal::ToDouble() const {
  double v = double(mantissa_);
  // Each division can round, so the double is an approximation.
  for (int i = 0; i < scale_; ++i) v /= 10;
  return negative_ ? -v : v;
}

Decimal Decimal::operator-() const {
  Decimal d = *this;
  d.negative_ = !negative_ && mantissa_ != 0;
  return d;
}

Decimal operator+(const Decimal& a, const Decimal& b) { return DecimalDetail::AddSigned(a, b.negative_, b); }

Decimal operator-(const Decimal& a, const Decimal& b) {
  return DecimalDetail::AddSigned(a, !b.negative_ && b.mantissa_ != 0, b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  return DecimalDetail::Make(MulWide(a.mantissa_, b.mantissa_), a.scale_ + b.scale_, a.negative_ != b.negative_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.mantissa_ == 0) throw std::domain_error("decimal division by zero");
  const bool negative = a.negative_ != b.negative_;
  u128 q = a.mantissa_ / b.mantissa_, r = a.mantissa_ % b.mantissa_;
  // Can be negative: 1 / 0.25 starts with 1 / 25 at scale -2. Two more steps give 4 at scale 0,
  // which is why the loop also runs on a zero remainder while the scale is negative.
  int scale = a.scale_ - b.scale_;
  // Long division, one decimal at a time, while digits remain and the quotient has room.
  while ((r != 0 || scale < 0) && scale < Decimal::MaxScale && q <= (kLimit - 10) / 10) {
    r *= 10;  // r < divisor < 2^96: no overflow
    q = q * 10 + r / b.mantissa_;
    r %= b.mantissa_;
    ++scale;
  }
  // The quotient filled its 96 bits before the scale got back to 0, so its whole part doesn't fit.
  if (scale < 0) throw std::overflow_error("decimal overflow");
  if (r != 0) {
    u128 twice = r * 2;
    // If this lifts q to 2^96, Make drops a decimal or throws.
    if (twice > b.mantissa_ || (twice == b.mantissa_ && (q & 1))) ++q;
  }
  // The fewest decimals that keep the exact value.
  while (scale > 0 && q % 10 == 0 && (r == 0)) {
    // Only exact quotients are shortened: 1.50 / 1 goes from 150 at scale 2 to 15 at scale 1.
    q /= 10;
    --scale;
  }
  return DecimalDetail::Make(Wide::From(q), scale, negative);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.mantissa_ == 0 && b.mantissa_ == 0) return std::strong_ordering::equal;
  if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  int scale = std::max(a.scale_, b.scale_);
  Wide x = Wide::From(a.mantissa_), y = Wide::From(b.mantissa_);
  ScaleUp(x, scale - a.scale_);
  ScaleUp(y, scale - b.scale_);
  int c = x.Compare(y);
  // Magnitudes were compared, and of two negative values the larger magnitude is the smaller
  // number.
  if (a.negative_) c = -c;
  return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}
