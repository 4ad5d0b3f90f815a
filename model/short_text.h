// ShortText: a text field of a molecule record in eight bytes. Up to six characters (an
// element, an atom or residue name, a residue number, a chain, an occupancy) are held in
// place; a longer text goes to the heap whole. It reads as a std::string_view and converts to
// std::string, assigns from and compares with strings, so the readers and writers use it as
// they used a std::string.
#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace model {

class ShortText {
 public:
  static constexpr std::size_t kInPlace = 6;

  ShortText() noexcept { setInPlace({}); }
  ShortText(std::string_view text) { set(text); }
  // Explicit, so that `c ? text : field` is a std::string and not two ways round.
  explicit ShortText(const std::string& text) : ShortText(std::string_view(text)) {}
  // A null pointer is the empty text: `text = {}` comes through this door.
  ShortText(const char* text) : ShortText(textOf(text)) {}
  ShortText(const ShortText& other) { set(other.view()); }
  ShortText(ShortText&& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    other.setInPlace({});
  }
  ~ShortText() { release(); }

  ShortText& operator=(const ShortText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  ShortText& operator=(ShortText&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
      other.setInPlace({});
    }
    return *this;
  }
  ShortText& operator=(std::string_view text) { return assign(text); }
  ShortText& operator=(const std::string& text) { return assign(text); }
  ShortText& operator=(const char* text) { return assign(textOf(text)); }
  ShortText& assign(std::string_view text) {
    // The text may lie in this one's own bytes or heap copy: a short one is copied out before
    // they are cleared or freed, a long one made whole before the old goes. A short text takes
    // no allocation, so a reader filling a million records in place makes none.
    if (text.size() <= kInPlace) {
      const std::uint64_t word = inPlaceWord(text);
      release();
      std::memcpy(m_bytes, &word, sizeof word);
      return *this;
    }
    return assignLong(text);
  }

  std::string_view view() const noexcept {
    if (inPlace()) return {reinterpret_cast<const char*>(m_bytes) + 1, inPlaceSize()};
    return *heap();
  }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return std::string(view()); }
  std::string str() const { return std::string(view()); }
  // Always ends in a NUL, held in place or not.
  const char* c_str() const noexcept { return view().data(); }
  const char* data() const noexcept { return view().data(); }

  bool empty() const noexcept { return view().empty(); }
  std::size_t size() const noexcept { return view().size(); }
  std::size_t length() const noexcept { return size(); }
  char operator[](std::size_t i) const noexcept { return view()[i]; }
  char front() const noexcept { return view().front(); }
  char back() const noexcept { return view().back(); }
  const char* begin() const noexcept { return view().data(); }
  const char* end() const noexcept { return view().data() + view().size(); }
  std::string substr(std::size_t pos = 0, std::size_t count = std::string::npos) const {
    return std::string(view().substr(pos, count));
  }
  std::size_t find(std::string_view what, std::size_t pos = 0) const noexcept {
    return view().find(what, pos);
  }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
  void clear() { assign({}); }
  ShortText& operator+=(std::string_view more) {
    const std::string_view now = view();
    if (now.size() + more.size() <= kInPlace) {
      char joined[kInPlace];
      if (!now.empty()) std::memcpy(joined, now.data(), now.size());
      if (!more.empty()) std::memcpy(joined + now.size(), more.data(), more.size());
      return assign(std::string_view(joined, now.size() + more.size()));
    }
    return assign(str().append(more));
  }
  ShortText& operator+=(char c) { return *this += std::string_view(&c, 1); }

  friend bool operator==(const ShortText& a, const ShortText& b) noexcept {
    // Texts in place leave no byte unset, so equal texts are equal bytes: one word compared.
    if (a.inPlace() && b.inPlace()) return std::memcmp(a.m_bytes, b.m_bytes, sizeof a.m_bytes) == 0;
    return a.view() == b.view();
  }
  friend bool operator==(const ShortText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const ShortText& a, const std::string& b) noexcept {
    return a.view() == b;
  }
  friend bool operator==(const ShortText& a, const char* b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const ShortText& a, const ShortText& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const ShortText& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }
  friend std::string operator+(const ShortText& a, const ShortText& b) {
    return a.str().append(b.view());
  }
  friend std::string operator+(const ShortText& a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(std::string a, const ShortText& b) { return a.append(b.view()); }
  friend std::string operator+(const char* a, const ShortText& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const ShortText& a, const char* b) { return a.str().append(b); }
  friend std::string operator+(const ShortText& a, char b) { return a.str() + b; }
  friend std::string operator+(char a, const ShortText& b) { return a + b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& t) { return out << t.view(); }

 private:
  // Byte 0 odd: the text is in place, its length in the bits above the lowest and its
  // characters (and a NUL) in bytes 1 to 7. Byte 0 even: the bytes hold a pointer to the heap
  // copy, whose lowest byte is even on the little-endian machines this runs on.
  static_assert(std::endian::native == std::endian::little);
  static_assert(sizeof(std::string*) == 8);
  static_assert(alignof(std::string) >= 2);

  static std::string_view textOf(const char* text) noexcept {
    return text ? std::string_view(text) : std::string_view();
  }

  bool inPlace() const noexcept { return (m_bytes[0] & 1u) != 0; }
  std::size_t inPlaceSize() const noexcept { return m_bytes[0] >> 1; }
  const std::string* heap() const noexcept {
    const std::string* p;
    std::memcpy(&p, m_bytes, sizeof p);
    return p;
  }
  // The eight bytes of a text held in place, built in a register a byte at a time: a reader
  // filling a million records sets each field without a call to copy a few bytes.
  static std::uint64_t inPlaceWord(std::string_view text) noexcept {
    std::uint64_t word = text.size() << 1 | 1u;
    for (std::size_t i = 0; i < text.size(); ++i)
      word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i + 1));
    return word;
  }
  void setInPlace(std::string_view text) noexcept {
    const std::uint64_t word = inPlaceWord(text);
    std::memcpy(m_bytes, &word, sizeof word);
  }
  // Only on a ShortText that holds nothing of its own (made, or released).
  void set(std::string_view text) {
    if (text.size() <= kInPlace) {
      setInPlace(text);
      return;
    }
    setHeap(text);
  }
  void release() noexcept {
    if (!inPlace()) freeHeap(heap());
  }
  // The heap's ways out of line: a caller's code holds only the short text's few instructions,
  // so the setting of a record's fields is inlined where it is done.
  [[gnu::noinline]] ShortText& assignLong(std::string_view text) {
    ShortText made(text);
    *this = std::move(made);
    return *this;
  }
  [[gnu::noinline]] void setHeap(std::string_view text) {
    const std::string* p = new std::string(text);
    std::memcpy(m_bytes, &p, sizeof p);
  }
  [[gnu::noinline]] static void freeHeap(const std::string* p) noexcept { delete p; }

  alignas(8) unsigned char m_bytes[8];
};

}  // namespace model
