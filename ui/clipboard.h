// The clipboard: text and 24-bit pictures; in memory headless, the system's under the binding.
#pragma once

#include <optional>
#include <string>

#include "ui/bitmap.h"

namespace ui {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetAsText(const std::string& text) = 0;
  virtual std::string AsText() = 0;  // empty when the clipboard holds no text
  virtual bool HasText() = 0;
  virtual void SetBitmap(const Bitmap& bitmap) = 0;
  virtual std::optional<Bitmap> GetBitmap() = 0;
};

class MemoryClipboard : public Clipboard {
 public:
  void SetAsText(const std::string& text) override {
    m_text = text;
    m_bitmap.reset();
  }
  std::string AsText() override { return m_text.value_or(std::string()); }
  bool HasText() override { return m_text.has_value(); }
  void SetBitmap(const Bitmap& bitmap) override {
    m_bitmap = bitmap;
    m_text.reset();
  }
  std::optional<Bitmap> GetBitmap() override { return m_bitmap; }

 private:
  std::optional<std::string> m_text;
  std::optional<Bitmap> m_bitmap;
};

}  // namespace ui
