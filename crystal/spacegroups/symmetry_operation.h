// SymmetryOperation: one coordinate triplet of a space group, exact, with its parser.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace spacegroups {

// Translations are kept in twelfths: every fraction that a general position of the
// International Tables adds (1/6, 1/4, 1/3, 1/2, 2/3, 3/4, 5/6) is a whole number of them.
inline constexpr int kTwelfths = 12;

struct SymmetryOperation {
  // rotation[k][c]: coefficient (-1, 0 or 1) of coordinate c (x, y, z) in output coordinate k.
  std::array<std::array<int, 3>, 3> rotation{};
  // translation[k]: constant added to output coordinate k, in twelfths, 0 .. 11.
  std::array<int, 3> translation{};

  friend constexpr bool operator==(const SymmetryOperation&, const SymmetryOperation&) = default;
};

constexpr SymmetryOperation identityOperation() {
  SymmetryOperation op;
  for (int k = 0; k < 3; ++k) op.rotation[k][k] = 1;
  return op;
}

constexpr int reducedTwelfths(int t) {
  return ((t % kTwelfths) + kTwelfths) % kTwelfths;
}

// a·b: b applied first, then a. Each translation component is reduced into [0, 1).
constexpr SymmetryOperation compose(const SymmetryOperation& a, const SymmetryOperation& b) {
  SymmetryOperation r;
  for (int k = 0; k < 3; ++k) {
    int t = a.translation[k];
    for (int c = 0; c < 3; ++c) {
      int sum = 0;
      for (int m = 0; m < 3; ++m) sum += a.rotation[k][m] * b.rotation[m][c];
      r.rotation[k][c] = sum;
      t += a.rotation[k][c] * b.translation[c];
    }
    r.translation[k] = reducedTwelfths(t);
  }
  return r;
}

// Parses a triplet as the Tables print it, such as "-y+3/4, x+1/4, z+1/4" or "x-y, x, z+1/6".
// Each component is a signed sum of x, y and z with at most one fraction p/q (q one of 1, 2,
// 3, 4, 6, 12), in any order. Used on the built-in tables, where a bad text is a compile
// error; at run time it throws std::invalid_argument.
constexpr SymmetryOperation parseTriplet(std::string_view text) {
  SymmetryOperation op;
  int component = 0;
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  };
  while (true) {
    if (component > 2) throw std::invalid_argument("more than three components in a triplet");
    bool any = false;
    int numerator = 0;
    int denominator = 1;
    bool haveFraction = false;
    skipBlanks();
    while (pos < text.size() && text[pos] != ',') {
      int sign = 1;
      if (text[pos] == '+' || text[pos] == '-') {
        sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        skipBlanks();
      } else if (any) {
        throw std::invalid_argument("missing sign between the terms of a triplet");
      }
      if (pos >= text.size()) throw std::invalid_argument("a triplet ends with a sign");
      const char c = text[pos];
      if (c == 'x' || c == 'y' || c == 'z') {
        int& coefficient = op.rotation[component][c - 'x'];
        if (coefficient != 0) throw std::invalid_argument("a coordinate repeats in a component");
        coefficient = sign;
        ++pos;
      } else if (c >= '0' && c <= '9') {
        if (haveFraction) throw std::invalid_argument("two constants in one component");
        int p = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
          p = p * 10 + (text[pos++] - '0');
        int q = 1;
        if (pos < text.size() && text[pos] == '/') {
          ++pos;
          q = 0;
          while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            q = q * 10 + (text[pos++] - '0');
        }
        if (q <= 0 || kTwelfths % q != 0) throw std::invalid_argument("a fraction not in twelfths");
        numerator = sign * p;
        denominator = q;
        haveFraction = true;
      } else {
        throw std::invalid_argument("unexpected character in a triplet");
      }
      any = true;
      skipBlanks();
    }
    if (!any) throw std::invalid_argument("empty component in a triplet");
    op.translation[component] = reducedTwelfths(numerator * (kTwelfths / denominator));
    ++component;
    if (pos >= text.size()) break;
    ++pos;  // the comma
  }
  if (component != 3) throw std::invalid_argument("fewer than three components in a triplet");
  return op;
}

// The triplet as the Tables print it, e.g. "-y+3/4,x+1/4,z+1/4"; for messages and tests.
std::string toTriplet(const SymmetryOperation& op);

}  // namespace spacegroups
