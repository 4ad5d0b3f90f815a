#include "crystal/pointgroup/pointgroup_files.h"

#include <cmath>
#include <vector>

#include "model/element_symbols.h"
#include "model/field_views.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace crystal::pointgroup {

namespace {
// The general text, with the exponent form below 1e-4 as the tool's users know it ("1E-5").
std::string AccuracyText(double a) {
  if (a > 0 && a < 1e-4) {
    const int e = static_cast<int>(std::floor(std::log10(a)));
    // Rounded to 12 digits, so 1e-5 does not come out as "9.99999999999E-6".
    const double mantissa = std::round(a / std::pow(10.0, e) * 1e12) / 1e12;
    return model::FloatToStrDot(mantissa) + "E" + std::to_string(e);
  }
  return model::FloatToStrDot(a);
}
}  // namespace

std::string PointGroupInputText(const std::string& elementFile, double accuracy,
                                const model::TGroup<model::TAtom>& atoms) {
  std::string text =
      "# Path\r\n" + elementFile + "\r\n# Accuracy\r\n" + AccuracyText(accuracy) + "\r\n";
  for (const model::TAtom& a : atoms) {
    text += model::AtomicNumberToSymbol(a.m_number) + " " + model::FloatToStrDot(a.m_position.x) +
            " " + model::FloatToStrDot(a.m_position.y) + " " +
            model::FloatToStrDot(a.m_position.z) + "\r\n";
  }
  // A blank line ends the atom list for the tool.
  return text + "\r\n";
}

std::string DisplaySymbol(const std::string& symbol) {
  // The tool writes ∞ as "oo"; the window shows the real sign.
  if (symbol == "Coov") return "C\u221Ev";
  if (symbol == "Dooh") return "D\u221Eh";
  return symbol;
}

namespace {

enum class Section { None, Schoenflies, Cartesian, I, Cn, Sn, Mirror };

}  // namespace

PointGroupResult ReadPointGroupOutput(std::string_view text, const std::string& path) {
  PointGroupResult r;
  r.symmetry.Init();
  Section section = Section::None;
  int lineNo = 0;
  std::size_t pos = 0;
  // `<=`: the last line counts even without a line end.
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    const std::vector<std::string_view> f = model::splitFieldViews(line);
    // Blank lines between the sections carry nothing.
    if (f.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto need = [&](std::size_t count, const char* what) {
      if (f.size() < count) {
        throw model::ParseError::expected(path, lineNo, what, std::string(line));
      }
    };
    auto real = [&](std::string_view t) {
      if (!model::IsRealNumber(t)) {
        throw model::ParseError::expected(path, lineNo, "a number", std::string(t));
      }
      return model::StrToFloatDot(t);
    };
    auto integer = [&](std::string_view t) {
      if (!model::IsInteger(t)) {
        throw model::ParseError::expected(path, lineNo, "an integer", std::string(t));
      }
      return model::StrToInt(t);
    };
    auto vec = [&](std::size_t first) {
      return model::TVector3::Create(real(f[first]), real(f[first + 1]), real(f[first + 2]));
    };
    if (f[0] == "#") {
      // Every "#" heading closes the section before it; an unknown one opens none.
      section = Section::None;
      const std::string_view name = f.size() > 1 ? f[1] : std::string_view();
      if (name == "Error") {
        // The first data line, whole, is the message.
        while (pos < text.size()) {
          const std::size_t e = std::min(text.find('\n', pos), text.size());
          std::string_view msg = text.substr(pos, e - pos);
          pos = e + 1;
          while (!msg.empty() && (msg.back() == '\r' || msg.back() == ' ')) msg.remove_suffix(1);
          if (!model::splitFieldViews(msg).empty()) {
            r.error = std::string(msg);
            break;
          }
        }
        if (r.error.empty()) r.error = "Error";
        // An error leaves no part of a symmetry or of the atoms for the caller to show.
        r.symmetry = model::TSymmetry();
        r.atoms.DeleteAll();
        return r;
      }
      if (name == "Schoenflies") section = Section::Schoenflies;
      if (name == "Cartesian") section = Section::Cartesian;
      if (name == "i") section = Section::I;
      if (name == "Cn") section = Section::Cn;
      if (name == "Sn") section = Section::Sn;
      if (name == "Mirror") section = Section::Mirror;
      continue;
    }
    // The tool writes the elements' directions only: they all pass through the origin.
    const model::TVector3 origin{};
    switch (section) {
      case Section::None:
        break;
      case Section::Schoenflies:
        r.symmetry.SetSymbol(DisplaySymbol(std::string(f[0])));
        break;
      case Section::Cartesian: {
        need(4, "symbol x y z");
        const model::TVector3 p = vec(1);
        r.atoms.Add(model::TAtom::Create(model::SymbolToAtomicNumber(f[0]), p.x, p.y, p.z));
        break;
      }
      case Section::I:
        need(3, "x y z");
        r.symmetry.SetI(vec(0));
        break;
      case Section::Cn:
        need(4, "n dx dy dz");
        r.symmetry.SetC(integer(f[0]), origin, vec(1));
        break;
      case Section::Sn:
        need(4, "n dx dy dz");
        r.symmetry.SetS(integer(f[0]), origin, vec(1));
        break;
      case Section::Mirror:
        // The plane's type is not kept: its normal is enough to reflect by.
        need(4, "type nx ny nz");
        r.symmetry.SetM(origin, vec(1));
        break;
    }
  }
  return r;
}

}  // namespace crystal::pointgroup
