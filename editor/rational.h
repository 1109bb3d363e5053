#pragma once
#include <cstdint>
#include <numeric>
#include <optional>

// An exact rational number p/q in lowest terms with q > 0, on 64-bit
// integers.  Every operation checks for overflow and gives no value
// instead of a wrong one; division by zero gives no value too.
class Rational {
 public:
  constexpr Rational() = default;
  // A whole number is a rational; INT64_MIN, which has no negative, is not one
  // (use of() for a number that may be it).
  constexpr Rational(std::int64_t whole) : num_(whole) {}  // NOLINT(google-explicit-constructor)

  // p/q in lowest terms; none when q is 0.
  static std::optional<Rational> of(std::int64_t p, std::int64_t q) {
    // INT64_MIN has no negative and no gcd; it is refused as overflow.
    if (q == 0 || p == INT64_MIN || q == INT64_MIN) return std::nullopt;
    if (q < 0) {
      p = -p;
      q = -q;
    }
    const std::int64_t g = std::gcd(p, q);  // q > 0, so g >= 1
    Rational r;
    r.num_ = p / g;
    r.den_ = q / g;
    return r;
  }

  std::int64_t num() const { return num_; }
  std::int64_t den() const { return den_; }
  bool isInteger() const { return den_ == 1; }
  bool isZero() const { return num_ == 0; }
  bool operator==(const Rational&) const = default;

  friend std::optional<Rational> add(const Rational& a, const Rational& b) {
    // a/b + c/d over the least common denominator keeps the numbers small.
    const std::int64_t g = std::gcd(a.den_, b.den_);
    std::int64_t da = b.den_ / g, db = a.den_ / g, p1, p2, p, q;
    if (__builtin_mul_overflow(a.num_, da, &p1) || __builtin_mul_overflow(b.num_, db, &p2) ||
        __builtin_add_overflow(p1, p2, &p) || __builtin_mul_overflow(a.den_, da, &q))
      return std::nullopt;
    return of(p, q);
  }
  friend std::optional<Rational> negate(const Rational& a) {
    if (a.num_ == INT64_MIN) return std::nullopt;
    Rational r = a;
    r.num_ = -a.num_;
    return r;
  }
  friend std::optional<Rational> subtract(const Rational& a, const Rational& b) {
    auto nb = negate(b);
    return nb ? add(a, *nb) : std::nullopt;
  }
  friend std::optional<Rational> multiply(const Rational& a, const Rational& b) {
    // Cross-cancel first so that products of lowest terms stay representable
    // whenever the result is.
    // Denominators are at least 1, so neither divisor is 0.
    const std::int64_t g1 = std::gcd(a.num_, b.den_), g2 = std::gcd(b.num_, a.den_);
    std::int64_t p, q;
    if (__builtin_mul_overflow(a.num_ / g1, b.num_ / g2, &p) || __builtin_mul_overflow(a.den_ / g2, b.den_ / g1, &q))
      return std::nullopt;
    return of(p, q);
  }
  friend std::optional<Rational> divide(const Rational& a, const Rational& b) {
    if (b.num_ == 0) return std::nullopt;
    auto inverse = of(b.den_, b.num_);
    return inverse ? multiply(a, *inverse) : std::nullopt;
  }
  // a to a whole power; none for 0 to a negative power or on overflow.
  friend std::optional<Rational> power(const Rational& a, std::int64_t n) {
    if (n < 0) {
      auto inverse = divide(Rational(1), a);
      if (!inverse || n == INT64_MIN) return std::nullopt;
      return power(*inverse, -n);
    }
    Rational result(1), base = a;
    while (n > 0) {
      if (n & 1) {
        auto r = multiply(result, base);
        if (!r) return std::nullopt;
        result = *r;
      }
      n >>= 1;
      if (n > 0) {
        auto b = multiply(base, base);
        if (!b) return std::nullopt;
        base = *b;
      }
    }
    return result;
  }

 private:
  std::int64_t num_ = 0;
  std::int64_t den_ = 1;
};
