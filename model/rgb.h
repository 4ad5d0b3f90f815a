// TRGB: a colour as three bytes, and the colour constants the views read.
#pragma once

#include <cstdint>

namespace model {

struct TRGB {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  static TRGB Create(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) { return TRGB{r_, g_, b_}; }
  // The colour value 0x00BBGGRR (blue in the high byte, red in the low byte).
  std::uint32_t GetColor() const {
    return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
  }

  // Each channel times d, rounded to the nearest integer (halves to even); throws RangeError
  // when a channel leaves 0 .. 255.
  friend TRGB operator*(const TRGB& c, double d);
  friend bool operator==(const TRGB&, const TRGB&) = default;
};

// Splits a colour value 0x00BBGGRR into its parts 0 .. 255.
void ColorToRGBParts(std::uint32_t colour, int& r, int& g, int& b);

inline constexpr TRGB kRed{255, 0, 0};
inline constexpr TRGB kGreen{0, 255, 0};
inline constexpr TRGB kBlue{0, 0, 255};
inline constexpr TRGB kYellow{255, 255, 0};
inline constexpr TRGB kBlack{0, 0, 0};

}  // namespace model
