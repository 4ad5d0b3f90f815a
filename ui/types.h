// Plain value types of the window layer: colours, keys, shift states, modal results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// 0x00BBGGRR: red in the low byte, blue in the high byte, as the settings files store it.
using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int GetRValue(TColor c) {
  return static_cast<int>(c & 0xff);
}
constexpr int GetGValue(TColor c) {
  return static_cast<int>((c >> 8) & 0xff);
}
constexpr int GetBValue(TColor c) {
  return static_cast<int>((c >> 16) & 0xff);
}

inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clWhite = RGB(255, 255, 255);
inline constexpr TColor clRed = RGB(255, 0, 0);
inline constexpr TColor clLime = RGB(0, 255, 0);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clYellow = RGB(255, 255, 0);
inline constexpr TColor clAqua = RGB(0, 255, 255);
inline constexpr TColor clFuchsia = RGB(255, 0, 255);
inline constexpr TColor clGreen = RGB(0, 128, 0);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clMaroon = RGB(128, 0, 0);
inline constexpr TColor clOlive = RGB(128, 128, 0);
inline constexpr TColor clPurple = RGB(128, 0, 128);
inline constexpr TColor clTeal = RGB(0, 128, 128);
inline constexpr TColor clGray = RGB(128, 128, 128);
inline constexpr TColor clSilver = RGB(192, 192, 192);
inline constexpr TColor clSkyBlue = RGB(166, 202, 240);
inline constexpr TColor clMoneyGreen = RGB(192, 220, 192);
inline constexpr TColor clCream = RGB(255, 251, 240);
// The window background of the design; the binding shows the platform's own.
inline constexpr TColor clBtnFace = RGB(240, 240, 240);
inline constexpr TColor clWindow = clWhite;
inline constexpr TColor clWindowText = clBlack;

// Modal results: the values the original run time used, so stored or compared numbers agree.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;

// Virtual key codes (those of the original platform; letters and digits are their ASCII).
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0d;
inline constexpr int VK_ESCAPE = 0x1b;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2d;
inline constexpr int VK_DELETE = 0x2e;
inline constexpr int VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F12

// Shift state bits of key and mouse events.
enum ShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = unsigned;

enum class MouseButton { Left, Right, Middle };

// The interactive zoom gesture (two fingers pinching).
inline constexpr int igiZoom = 259;
// One step of an interactive gesture: which gesture, the distance between the fingers (in
// any unit that stays the same for the whole gesture) and whether the gesture begins here.
struct TGestureEventInfo {
  int GestureID = 0;
  int Distance = 0;
  bool Begin = false;
};

// A menu shortcut: the virtual key in the low byte plus the modifier bits below.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// "Ctrl+Alt+I", "Shift+F1", "F5", "Del": 0 for an empty or unknown text.
TShortCut TextToShortCut(std::string_view text);
// The canonical text of a shortcut ("Ctrl+Alt+I"); empty for 0.
std::string ShortCutToText(TShortCut shortcut);

enum class TAlign { None, Top, Bottom, Left, Right, Client };

// Mouse pointers by the original's numbers, so stored or compared values agree.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crHourGlass = -11;

}  // namespace ui
