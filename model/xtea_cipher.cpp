#include "model/xtea_cipher.h"

#include <vector>

#include "model/number_text.h"

namespace model {

namespace {

// XTEA's constant, 2^32 over the golden ratio; 32 cycles (64 Feistel rounds) as the cipher is
// defined.
constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr int kCycles = 32;

// Little-endian words, so stored profiles read the same on any machine.
std::uint32_t loadLittle(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

void storeLittle(std::uint32_t v, std::uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Neighbouring characters change places: "abcde" becomes "badce". Its own inverse.
std::string swapPairs(std::string s) {
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) std::swap(s[i], s[i + 1]);
  return s;
}

std::string decipherBytes(std::vector<std::uint8_t> bytes, const std::string& keyText) {
  const XTeaKey key = XTeaKeyFromText(keyText);
  // Whole blocks only: the callers have checked the length is a multiple of 8.
  for (std::size_t b = 0; b < bytes.size(); b += 8) {
    std::array<std::uint32_t, 2> v{loadLittle(&bytes[b]), loadLittle(&bytes[b + 4])};
    XTeaDecipher(v, key);
    storeLittle(v[0], &bytes[b]);
    storeLittle(v[1], &bytes[b + 4]);
  }
  std::string text(bytes.begin(), bytes.end());
  const auto nul = text.find('\0');
  // The block padding goes with the cut.
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

[[noreturn]] void badCipherText(const std::string& text) {
  throw ConvertError("'" + text + "' is not a valid enciphered text");
}

// Either case is read, though the hex is written in upper case.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void XTeaEncipher(std::array<std::uint32_t, 2>& v, const XTeaKey& key) {
  std::uint32_t v0 = v[0], v1 = v[1], sum = 0;
  for (int i = 0; i < kCycles; ++i) {
    // The key word comes from the sum's low two bits here and bits 11-12 below, as XTEA has it.
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    sum += kDelta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
  }
  v = {v0, v1};
}

void XTeaDecipher(std::array<std::uint32_t, 2>& v, const XTeaKey& key) {
  // The sum starts where 32 cycles of enciphering leave it (the product wraps as it does there).
  std::uint32_t v0 = v[0], v1 = v[1], sum = kDelta * kCycles;
  for (int i = 0; i < kCycles; ++i) {
    v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    sum -= kDelta;
    v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
  }
  v = {v0, v1};
}

XTeaKey XTeaKeyFromText(const std::string& keyText) {
  std::uint8_t bytes[16] = {};
  for (std::size_t i = 0; i < keyText.size() && i < 16; ++i)
    bytes[i] = static_cast<std::uint8_t>(keyText[i]);
  return {loadLittle(bytes), loadLittle(bytes + 4), loadLittle(bytes + 8), loadLittle(bytes + 12)};
}

std::string XTeaEncryptToHex(const std::string& text, const std::string& keyText) {
  const std::string swapped = swapPairs(text);
  std::vector<std::uint8_t> bytes(swapped.begin(), swapped.end());
  bytes.resize((bytes.size() + 7) / 8 * 8, 0);
  const XTeaKey key = XTeaKeyFromText(keyText);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (std::size_t b = 0; b < bytes.size(); b += 8) {
    std::array<std::uint32_t, 2> v{loadLittle(&bytes[b]), loadLittle(&bytes[b + 4])};
    XTeaEncipher(v, key);
    std::uint8_t out[8];
    storeLittle(v[0], out);
    storeLittle(v[1], out + 4);
    for (std::uint8_t c : out) {
      hex += kHex[c >> 4];
      hex += kHex[c & 15];
    }
  }
  return hex;
}

std::string XTeaDecryptFromHex(const std::string& hex, const std::string& keyText) {
  // 16 hex digits make one 8-byte block.
  if (hex.size() % 16 != 0) badCipherText(hex);
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) badCipherText(hex);
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return swapPairs(decipherBytes(std::move(bytes), keyText));
}

std::string XTeaDecryptFromDecimal(const std::string& decimal, const std::string& keyText) {
  // 24 digits make one 8-byte block.
  if (decimal.size() % 24 != 0) badCipherText(decimal);
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < decimal.size(); i += 3) {
    int value = 0;
    for (std::size_t k = i; k < i + 3; ++k) {
      if (decimal[k] < '0' || decimal[k] > '9') badCipherText(decimal);
      value = value * 10 + (decimal[k] - '0');
    }
    if (value > 255) badCipherText(decimal);
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return decipherBytes(std::move(bytes), keyText);
}

}  // namespace model
