// The password cipher of the stored server profiles: XTEA (32 cycles) over 8-byte blocks.
// The key always comes from the caller; the program holds none.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace model {

using XTeaKey = std::array<std::uint32_t, 4>;

// One block, in place.
void XTeaEncipher(std::array<std::uint32_t, 2>& v, const XTeaKey& key);
void XTeaDecipher(std::array<std::uint32_t, 2>& v, const XTeaKey& key);
// The key text's first 16 bytes, NUL-padded, as four little-endian words.
XTeaKey XTeaKeyFromText(const std::string& keyText);

// The text, with each pair of neighbouring characters swapped, NUL-padded to whole 8-byte
// blocks, enciphered (little-endian words) and written as upper-case hexadecimal, two digits
// a byte. An empty text gives an empty result.
std::string XTeaEncryptToHex(const std::string& text, const std::string& keyText);
// The inverse: deciphered, cut at the first NUL, the swap undone. Throws ConvertError when
// the text is not whole blocks of hexadecimal digits.
std::string XTeaDecryptFromHex(const std::string& hex, const std::string& keyText);
// The older stored form: three decimal digits a byte, no swap step; cut at the first NUL.
// Throws ConvertError when the text is not whole blocks of three-digit bytes.
std::string XTeaDecryptFromDecimal(const std::string& decimal, const std::string& keyText);

}  // namespace model
