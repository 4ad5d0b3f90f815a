/*
 * Turns engine input files into molecules and writes the main molecule back out as Gaussian,
 * NWChem, Q-Chem, MOPAC or GAMESS input. The readers parse the whole file first, then put the
 * molecule in the store and its head in KeywordText. The writers run the other way: headFor
 * supplies a head of the right engine, moleculeFromStore the atoms, and the finished text goes to
 * disk in one call at the end. KeywordText, TailText and the model store are shared state, so a
 * writer's output depends on what was last read or typed.
 */
#include "fileio/engine_inputs.h"

#include <stdexcept>

#include "fileio/atomic_file.h"
#include "fileio/input_type.h"
#include "fileio/text_fields.h"
#include "fileio/zmatrix_block.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/zmatrix.h"

namespace fileio {

std::string KeywordText;
std::string TailText;
std::string GaussianKeywordText = "# HF/6-31G(d)";
bool SaveAsXyz = false;
// Empty until someone installs a handler, so headFor tests it before calling.
std::function<bool(const std::string&)> KeywordSetupHandler;

namespace {

constexpr const char* kCrLf = "\r\n";

// Atoms whose element is zero or negative are written as "X", and the symbol table is indexed only
// with positive numbers.
std::string symbolOf(const MoleculeAtom& a) {
  return a.element > 0 ? model::ElementSymbol[a.element] : std::string("X");
}

// Splits at CR LF, LF or a lone CR and drops blank lines at the end, while blank lines in the
// middle stay. For example "a\r\n\r\nb\n\n" gives "a", "" and "b".
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      // Steps over the LF of a CR LF pair, which would otherwise count as a second line end and
      // add an empty line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  // A last line without a line end still counts.
  if (!line.empty()) lines.push_back(line);
  while (!lines.empty() && model::Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

// The head for the engine: the keyword text when it is of that engine, else what the
// keyword dialog gives.
std::string headFor(const std::string& engine) {
  // Only Gaussian has a head of its own for batch runs; the other engines go through KeywordText
  // even there.
  if (engine == "gaussian" && !model::BatchMode.empty()) return GaussianKeywordText;
  // Blank text is turned down whatever engine the detector names for it, so an empty keyword box
  // leads to the handler.
  if (DetectInputType(KeywordText) == engine && !model::Trim(KeywordText).empty())
    return KeywordText;
  // The handler reports through KeywordText, so the text is tested again: a handler that returns
  // true but leaves another engine's head still ends in the exception.
  if (KeywordSetupHandler && KeywordSetupHandler(engine) && DetectInputType(KeywordText) == engine)
    return KeywordText;
  throw std::runtime_error("the keyword text is not a " + engine + " input head");
}

// One atom's references and values. The references are atom numbers counted from 1, as the store
// counts them, with 0 for none.
struct ZmatrixLine {
  int na = 0, nb = 0, nc = 0;
  double bond = 0, angle = 0, dihedral = 0;
};

// Internal coordinates of the main molecule, from the store's own conversion.
std::vector<ZmatrixLine> storeZmatrix(int count) {
  // The conversion hands nothing back directly: its results are read from the store's arrays
  // afterwards, so both calls must come before the loop. The arrays count atoms from 1, so rows[0]
  // holds atom 1.
  model::StoreCartesianCopy();
  model::xyzint();
  const model::MoleculeStore& s = model::Store();
  std::vector<ZmatrixLine> rows;
  for (int i = 1; i <= count; ++i)
    rows.push_back(ZmatrixLine{s.AtomNA[i], s.AtomNB[i], s.AtomNC[i], s.AtomGeo[1][i],
                               s.AtomGeo[2][i], s.AtomGeo[3][i]});
  return rows;
}

std::string cartesianLines(const MoleculeData& m) {
  std::string out;
  for (const MoleculeAtom& a : m.atoms)
    out += " " + padRight(symbolOf(a), 3) + fixedField(a.x, 14, 8) + fixedField(a.y, 14, 8) +
           fixedField(a.z, 14, 8) + kCrLf;
  return out;
}

// The symbols come from m but the references and values come from the store, so m must be the
// molecule just taken from the store, with its atoms in the same order.
std::string gaussianZmatrixLines(const MoleculeData& m) {
  const std::vector<ZmatrixLine> rows = storeZmatrix(static_cast<int>(m.atoms.size()));
  std::string out;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    const ZmatrixLine& r = rows[i];
    out += " " + padRight(symbolOf(m.atoms[i]), 3);
    // Each of the first atoms has fewer internal coordinates: atom 1 is a bare symbol, atom 2 adds
    // a bond, atom 3 an angle, and from atom 4 on there is a dihedral too.
    if (i >= 1) out += intField(r.na, 5) + fixedField(r.bond, 14, 8);
    if (i >= 2) out += intField(r.nb, 5) + fixedField(r.angle, 14, 8);
    if (i >= 3) out += intField(r.nc, 5) + fixedField(r.dihedral, 14, 8);
    out += kCrLf;
  }
  return out;
}

// The last line gets its CR LF too, so results can be appended to one another directly. No lines
// give an empty string, which SaveGJF relies on to tell whether there is a tail.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + kCrLf;
  return out;
}

}  // namespace

GaussianInput readGaussianInputFile(const std::string& path) {
  LineSource in(path);
  GaussianInput g;
  std::string line;
  bool more = in.next(line);
  // Link 0 lines, then the route up to its blank line.
  while (more && model::Trim(line).empty()) more = in.next(line);
  // Link 0 lines must run straight into the route: a blank line between them fails the "#" test
  // below.
  while (more && model::Trim(line).rfind('%', 0) == 0) {
    g.keywords += model::Trim(line) + kCrLf;
    more = in.next(line);
  }
  if (!more || model::Trim(line).rfind('#', 0) != 0)
    in.fail("a route line beginning with \"#\"", more ? quotedText(line) : "the end of the file");
  // The route may span several lines. The loop stops on the blank line that ends it, so the next
  // line read is the first of the title section.
  while (more && !model::Trim(line).empty()) {
    g.keywords += model::Trim(line) + kCrLf;
    more = in.next(line);
  }
  // The title section up to its blank line; "geom=check" inputs have no molecule and are
  // not opened here.
  std::vector<std::string> title;
  for (line = in.require("the title section"); !model::Trim(line).empty();
       line = in.require("the blank line after the title"))
    title.push_back(model::Trim(line));
  // Only the first line of a longer title section is kept.
  g.title = title.empty() ? std::string() : title.front();
  const std::vector<std::string> cm = splitFields(in.require("the charge and multiplicity"));
  // Fields after the second are accepted and ignored.
  if (cm.size() < 2)
    in.fail("the charge and the multiplicity", std::to_string(cm.size()) + " fields");
  g.molecule.charge = in.integer(cm[0], "the charge");
  g.molecule.multiplicity = in.integer(cm[1], "the multiplicity");
  if (g.molecule.multiplicity < 1) in.fail("a multiplicity of 1 or more", cm[1]);
  readzmt(in, g.molecule, 1);
  if (g.molecule.atoms.empty()) in.fail("at least one atom", "none");
  g.molecule.title = g.title;
  std::vector<std::string> tail;
  while (in.next(line)) tail.push_back(line);
  while (!tail.empty() && model::Trim(tail.back()).empty()) tail.pop_back();
  g.tail = joinLines(tail);
  return g;
}

// The file is parsed completely before any shared state changes, so a malformed input throws with
// the previous molecule and keyword text still in place.
void ReadGaussianInput(const std::string& path) {
  GaussianInput g = readGaussianInputFile(path);
  storeMolecule(g.molecule);
  KeywordText = g.keywords;
  TailText = g.tail;
  model::MolMultiplicity = g.molecule.multiplicity;
}

void SaveGJF(const std::string& path, int flag) {
  const std::string ext = model::GetExtension(path);
  const std::string engine = ext == "nw" ? "nwchem" : ext == "in" ? "q-chem" : "gaussian";
  // The head is fetched before anything else, so a missing head or a cancelled dialog throws
  // before any output exists. Splitting and joining it again gives every line a CR LF, whatever
  // line ends the keyword box held.
  const std::vector<std::string> head = textLines(headFor(engine));
  const MoleculeData m = moleculeFromStore();
  const std::string title = m.title.empty() ? std::string("quorvalen") : m.title;
  const std::string tail = joinLines(textLines(TailText));
  const std::string chargeLine =
      std::to_string(m.charge) + " " + std::to_string(model::MolMultiplicity);
  std::string out;
  if (engine == "gaussian") {
    out = joinLines(head) + kCrLf + title + kCrLf + kCrLf + chargeLine + kCrLf;
    // The flag matters in this branch only; the NWChem and Q-Chem branches write Cartesian
    // coordinates for either value.
    out += flag == 1 ? cartesianLines(m) : gaussianZmatrixLines(m);
    out += kCrLf + tail;
    // A blank line must close the last section. Without a tail, the one written after the geometry
    // already does that.
    if (!tail.empty()) out += kCrLf;
  } else if (engine == "nwchem") {
    // The geometry goes before the first task line of the head.
    std::size_t task = 0;
    while (task < head.size() && model::Trim(model::LowerCase(head[task])).rfind("task", 0) != 0)
      ++task;
    out = joinLines({head.begin(), head.begin() + static_cast<std::ptrdiff_t>(task)});
    out += "charge " + std::to_string(m.charge) + kCrLf + "geometry units angstrom" + kCrLf;
    out += cartesianLines(m) + "end" + kCrLf;
    out += joinLines({head.begin() + static_cast<std::ptrdiff_t>(task), head.end()}) + tail;
  } else {
    out = "$molecule" + std::string(kCrLf) + chargeLine + kCrLf + cartesianLines(m) + "$end" +
          kCrLf + kCrLf + joinLines(head) + tail;
  }
  writeFileAtomically(path, out);
}

void SaveMOP(const std::string& path, const std::string& kind, int flag) {
  const MoleculeData m = moleculeFromStore();
  std::string out;
  if (kind == "inp" || kind == "gms") {
    const std::string head = headFor("gamess");
    out = joinLines(textLines(head));
    // GAMESS reads $DATA coordinates in the unit $CONTRL names.
    const double scale = model::UpperCase(head).find("UNITS=BOHR") != std::string::npos
                             ? 1.0 / kBohrInAngstrom
                             : 1.0;
    out += " $DATA" + std::string(kCrLf) + (m.title.empty() ? "quorvalen" : m.title) + kCrLf +
           "C1" + kCrLf;
    // Stored coordinates are in angstrom. With UNITS=BOHR in the head each is divided by
    // 0.529177210903, so 1.0 is written as 1.88972612. The second column is the nuclear charge,
    // such as 6.0 for carbon.
    for (const MoleculeAtom& a : m.atoms)
      out += padRight(symbolOf(a), 3) + fixedField(a.element, 6, 1) +
             fixedField(a.x * scale, 14, 8) + fixedField(a.y * scale, 14, 8) +
             fixedField(a.z * scale, 14, 8) + kCrLf;
    out += " $END" + std::string(kCrLf);
    writeFileAtomically(path, out);
    return;
  }
  std::vector<std::string> head = textLines(headFor("mopac"));
  // A MOPAC head is the keyword line, the title and a comment line.
  if (head.size() < 2) head.push_back(m.title);
  // textLines has dropped blank lines at the end, so an empty comment line is put back here;
  // without it MOPAC would take the first atom line as part of the head.
  if (head.size() < 3) head.push_back("");
  out = joinLines(head);
  if (flag == 1) {
    // The 1 after each coordinate is MOPAC's flag for optimising it.
    for (const MoleculeAtom& a : m.atoms)
      out += " " + padRight(symbolOf(a), 3) + fixedField(a.x, 14, 8) + " 1" +
             fixedField(a.y, 14, 8) + " 1" + fixedField(a.z, 14, 8) + " 1" + kCrLf;
  } else {
    const std::vector<ZmatrixLine> rows = storeZmatrix(static_cast<int>(m.atoms.size()));
    for (std::size_t i = 0; i < m.atoms.size(); ++i) {
      const ZmatrixLine& r = rows[i];
      // Coordinates an atom does not have get flag 0: atom 1 has none to optimise, atom 2 only its
      // bond, atom 3 its bond and angle.
      const int opt1 = i >= 1 ? 1 : 0, opt2 = i >= 2 ? 1 : 0, opt3 = i >= 3 ? 1 : 0;
      out += " " + padRight(symbolOf(m.atoms[i]), 3) + fixedField(r.bond, 14, 8) +
             intField(opt1, 2) + fixedField(r.angle, 14, 8) + intField(opt2, 2) +
             fixedField(r.dihedral, 14, 8) + intField(opt3, 2) + intField(r.na, 5) +
             intField(r.nb, 5) + intField(r.nc, 5) + kCrLf;
    }
  }
  out += kCrLf;
  writeFileAtomically(path, out);
}

MoleculeData readMopacInputFile(const std::string& path, std::string& keywords) {
  LineSource in(path);
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (in.next(line)) {
    lines.push_back(line);
    // An archive repeats the input after this line; that copy is the optimised one.
    if (line.find("FINAL GEOMETRY OBTAINED") != std::string::npos) start = lines.size();
  }
  return parseMopacInput(path, lines, start, 0, keywords);
}

MoleculeData parseMopacInput(const std::string& path, const std::vector<std::string>& lines,
                             std::size_t start, int lineOffset, std::string& keywords) {
  // Head: three lines, one more for each keyword line continued with "&" (and "+").
  std::size_t headLines = 3;
  // The bound grows while the loop runs, so a line added by a continuation is itself checked for
  // another one. A first line ending in "&" raises the head from 3 lines to 4.
  for (std::size_t i = start; i < start + headLines && i < lines.size(); ++i) {
    const std::string t = model::Trim(lines[i]);
    if (!t.empty() && (t.back() == '&' || t.find(" +") != std::string::npos)) ++headLines;
  }
  if (lines.size() < start + headLines)
    throw model::ParseError::expected(path, lineOffset + static_cast<int>(lines.size()),
                                      "the three head lines of a MOPAC input",
                                      "the end of the file");
  keywords.clear();
  // The complete head is kept, not just the keyword line, which is why SaveMOP can use KeywordText
  // as it stands and only fills up short heads.
  for (std::size_t i = start; i < start + headLines; ++i) keywords += lines[i] + kCrLf;
  MoleculeData m;
  m.title = model::Trim(lines[start + 1]);
  std::vector<ZmatrixRow> internal;
  bool isZmatrix = false;
  for (std::size_t i = start + headLines; i < lines.size(); ++i) {
    const int lineNo = lineOffset + static_cast<int>(i) + 1;
    const std::vector<std::string> f = splitFields(lines[i]);
    // The first blank line ends the geometry; whatever follows it is not read.
    if (f.empty()) break;
    // Turns a failed conversion into a ParseError with the path and line. The field must exist, so
    // callers check f.size() first.
    const auto real = [&](std::size_t k, const char* what) {
      try {
        return model::StrToFloatDot(f[k]);
      } catch (const model::ConvertError&) {
        throw model::ParseError::expected(path, lineNo, what, quotedText(f[k]));
      }
    };
    // Only the first atom may stand without coordinates, as the origin of a Z-matrix often does.
    if (f.size() < 4 && !(m.atoms.empty() && f.size() >= 1))
      throw model::ParseError::expected(path, lineNo, "an atom and three coordinates",
                                        quotedText(lines[i]));
    MoleculeAtom a;
    a.element = elementOfSymbol(f[0]);
    // Atoms may be given by atomic number as well as by symbol. Numbers outside the element table
    // become element 0, which keeps the file's own text as its symbol.
    if (model::IsInteger(f[0])) a.element = model::StrToInt(f[0]);
    if (a.element < 0 || a.element >= model::nel) a.element = 0;
    a.symbol = a.element > 0 ? model::ElementSymbol[a.element] : f[0];
    // "C x 1 y 1 z 1 [na nb nc]" or the short form "C x y z".
    const bool withFlags = f.size() >= 7;
    // With flags the values stand at fields 1, 3 and 5: "C 1.1 1 2.2 1 3.3 1" gives 1.1, 2.2 and
    // 3.3. Without them they stand at 1, 2 and 3.
    const std::size_t k2 = withFlags ? 3 : 2, k3 = withFlags ? 5 : 3;
    if (f.size() >= 4) {
      a.x = real(1, "a first coordinate");
      a.y = real(k2, "a second coordinate");
      a.z = real(k3, "a third coordinate");
    }
    ZmatrixRow r;
    if (f.size() >= 10) {
      // Counts the atoms before this one, so a reference can never point to the atom itself or a
      // later one. On the third line count is 2 and 0, 1 and 2 are accepted, 0 meaning no
      // reference.
      const int count = static_cast<int>(m.atoms.size());
      for (int* ref : {&r.na, &r.nb, &r.nc}) {
        const std::size_t k = static_cast<std::size_t>(7 + (ref == &r.na   ? 0
                                                            : ref == &r.nb ? 1
                                                                           : 2));
        int value = 0;
        if (!model::TryStrToInt(f[k], value) || value < 0 || value > count)
          throw model::ParseError::expected(path, lineNo, "an earlier atom as reference",
                                            quotedText(f[k]));
        *ref = value;
      }
      // One line with a first reference makes the whole geometry a Z-matrix, so what the three
      // values mean is settled only after the loop. Until then each atom keeps them both as x, y,
      // z and as bond, angle, dihedral.
      if (r.na > 0) isZmatrix = true;
    }
    r.bond = a.x;
    r.angle = a.y;
    r.dihedral = a.z;
    internal.push_back(r);
    m.atoms.push_back(a);
  }
  if (m.atoms.empty())
    throw model::ParseError::expected(path, lineOffset + static_cast<int>(start + headLines) + 1,
                                      "an atom line", "none");
  if (isZmatrix) {
    // Atoms 2 and 3 of MOPAC inputs may leave their references 0: the previous atoms.
    for (std::size_t i = 1; i < internal.size() && i < 3; ++i) {
      if (internal[i].na == 0) internal[i].na = 1;
      if (i == 2 && internal[i].nb == 0) internal[i].nb = 2;
    }
    // From the fourth atom on, all three references are required. Atom lines follow one another
    // without gaps, so the row index leads straight back to the line number for the error.
    for (std::size_t i = 3; i < internal.size(); ++i)
      if (internal[i].na == 0 || internal[i].nb == 0 || internal[i].nc == 0)
        throw model::ParseError::expected(path,
                                          lineOffset + static_cast<int>(start + headLines + i) + 1,
                                          "three reference atoms", "0");
    zmatrixToCartesian(internal, m.atoms);
  }
  return m;
}

// KeywordText is assigned only after parsing has succeeded, so a bad file leaves the old head in
// place.
void readMopacInput(const std::string& path) {
  std::string keywords;
  MoleculeData m = readMopacInputFile(path, keywords);
  storeMolecule(m);
  KeywordText = keywords;
}

}  // namespace fileio
