#include "engines/solid/qe_keywords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "engines/md/cell/md_cell.h"
#include "engines/solid/cell_extent.h"
#include "engines/solid/qe.h"
#include "fileio/atomic_file.h"
#include "fileio/molecule_data.h"
#include "model/element_symbols.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/store_cell.h"

namespace solid {

namespace fs = std::filesystem;

namespace {

// Tables built for other species (another structure opened since) are rebuilt for these, as
// showing the dialog would: choices made for the same species stay.
void fitAttributesToSpecies(QEKeywords& keywords, const std::vector<std::string>& species,
                            const std::string& pseudoDir, const QENote& note) {
  if (keywords.attributesBuilt && keywords.Attributes.CoversModelSpecies(species, pseudoDir))
    return;
  // A species without an element's mass is told as the window's tables would tell it.
  keywords.Attributes.UpdateAttributes(species, pseudoDir,
                                       [&](const std::string& text) { tellOrPrint(note, text); });
  keywords.attributesBuilt = true;
}

std::string joinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The memo split at every CR LF; a text ending in CR LF gives a last empty line.
std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

void replaceAll(std::string& line, const std::string& from, const std::string& to) {
  for (std::size_t at = line.find(from); at != std::string::npos;
       at = line.find(from, at + to.size())) {
    line.replace(at, from.size(), to);
  }
}

// Rounding noise of the cell transformation would print as "-0.000000000".
std::string fixed(double value) {
  return model::printfFixed(std::fabs(value) < 5e-10 ? 0.0 : value, 9, 13);
}

std::string celldmText(const Celldm& celldm) {
  std::string text;
  for (std::size_t k = 0; k < 6; ++k) {
    // Entries of 0 are left out: pw.x reads only those its ibrav needs.
    if (std::fabs(celldm[k]) <= 0.00001) continue;
    if (k == 0) {
      text += "celldm(1) = " + model::FloatToStrDot(celldm[0]) + ", ";
    } else {
      text +=
          "\r\n  celldm(" + std::to_string(k + 1) + ") = " + model::FloatToStrDot(celldm[k]) + ", ";
    }
  }
  return text;
}

// A folder name with a quote would end the namelist's string early and let the rest of the
// name be read as keywords.
void refuseQuote(const std::string& keyword, const std::string& value) {
  if (value.find_first_of("'\"") != std::string::npos) {
    throw std::runtime_error("ERROR: " + keyword + " must not contain a quote: " + value);
  }
}

void checkQuotedKeywords(const std::vector<std::string>& lines) {
  static const std::regex key("^ *(prefix|outdir|pseudo_dir) *= *(.*)$");
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, key)) continue;
    const std::string value = m[2];
    const auto quotes =
        std::count_if(value.begin(), value.end(), [](char c) { return c == '\'' || c == '"'; });
    // A quoted value has two quotes; a third is one inside the name.
    if (quotes > 2)
      throw std::runtime_error("ERROR: " + std::string(m[1]) +
                               " must not contain a quote: " + value);
  }
}

// A cut-off the memo gives below what a chosen file names as its minimum: pw.x would run, but
// to a result the file's author warns against (or, as with PAW oxygen at 20 Ry, no result).
std::string cutoffFloorRefusal(const std::vector<std::string>& lines,
                               const QEAttributeTables::CutoffFloor& floor) {
  static const std::regex cutoff("^ *(ecutwfc|ecutrho) *= *([^ ,]+)");
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_search(line, m, cutoff)) continue;
    const bool wavefunction = m[1] == "ecutwfc";
    const double least = wavefunction ? floor.wavefunction : floor.chargeDensity;
    double value = 0;
    if (!model::TryFortranReal(std::string(m[2]), value) || value >= least) continue;
    return "ERROR: " + std::string(m[1]) + " = " + std::string(m[2]) + " Ry is below the " +
           model::FloatToStrDot(least) + " Ry that " +
           (wavefunction ? floor.wavefunctionFile : floor.chargeDensityFile) + " " +
           (wavefunction ? floor.wavefunctionReason : floor.chargeDensityReason) + ".";
  }
  return {};
}

// The footer with its automatic mesh made for the cell: the grid line, or the Gamma point when
// the cell is so large that one point leaves no step wider than the spacing, or when it holds
// a molecule in a box rather than a solid (`extended` false), whose bands do not disperse.
std::vector<std::string> footerWithMesh(const std::vector<std::string>& footer,
                                        const std::array<TVector3, 3>& cell, bool extended) {
  std::vector<std::string> out;
  for (const std::string& line : footer) {
    const std::string trimmed = model::Trim(line);
    if (!trimmed.starts_with(kMeshPlaceholder) || !trimmed.ends_with(")%")) {
      out.push_back(line);
      continue;
    }
    const std::size_t open = std::string(kMeshPlaceholder).size();
    const std::string spacing = trimmed.substr(open, trimmed.size() - open - 2);
    if (!IsPositiveNumber(spacing))
      throw std::runtime_error("ERROR: Invalid k-point spacing: " + spacing);
    const std::array<int, 3> mesh = extended
                                        ? KMeshFromCell(cell, model::StrToFloatDotDef(spacing, 0))
                                        : std::array<int, 3>{1, 1, 1};
    if (mesh == std::array<int, 3>{1, 1, 1}) {
      if (!out.empty() && model::Trim(out.back()) == "K_POINTS {automatic}")
        out.back() = "K_POINTS {gamma}";
      continue;
    }
    out.push_back(std::to_string(mesh[0]) + " " + std::to_string(mesh[1]) + " " +
                  std::to_string(mesh[2]) + " 0 0 0");
  }
  return out;
}

// The value of a keyword as the memo gives it, quotes removed and lower-cased; empty when the
// keyword is not there.
std::string keywordValue(const std::vector<std::string>& lines, const std::string& keyword) {
  const std::regex pattern("(^|[ ,])" + keyword + " *= *'?\"?([^ ,'\"]*)", std::regex::icase);
  std::string value;
  for (const std::string& line : lines) {
    // A comment of the namelist starts at "!".
    const std::string code = line.substr(0, line.find('!'));
    std::smatch m;
    if (std::regex_search(code, m, pattern)) value = model::LowerCase(m[2].str());
  }
  return value;
}

// The occupations refusal of namelist lines with the atoms written: none for cp.x, whose
// occupations stay fixed, or with a fixed total magnetisation.
std::string linesOccupationsRefusal(const std::vector<std::string>& lines,
                                    const QEAttributeTables& attributes,
                                    const std::string& pseudoDir,
                                    const std::vector<std::string>& elements,
                                    bool countElectrons = true) {
  if (keywordValue(lines, "calculation") == "cp" ||
      !keywordValue(lines, "tot_magnetization").empty())
    return "";
  std::string charge = keywordValue(lines, "tot_charge");
  for (char& ch : charge)
    if (ch == 'd') ch = 'e';
  return OccupationsRefusal(keywordValue(lines, "occupations"),
                            SmearingNeed(attributes, pseudoDir, elements,
                                         model::StrToFloatDotDef(charge, 0), countElectrons));
}

}  // namespace

QEKeywordTexts QEKeywords::MainWindowKeywords() const {
  return {joinCrLf(Saved.GetInputFileHeader()), joinCrLf(Saved.GetInputFileFooter())};
}

std::string QEKeywords::GetOutDirName(const std::string& workdir_tmp) const {
  if (SavedCtrl.TypeOutDir == "Continue") {
    return ContinueOutDir.empty() ? workdir_tmp : ContinueOutDir;
  }
  if (SavedCtrl.TypeOutDir == "Select...") return SavedCtrl.OutDir;
  return workdir_tmp;
}

std::string QEKeywords::GetExecName(const std::string& pwProgram) const {
  // cp.x is installed beside pw.x.
  if (Saved.IsForCPMD()) return (fs::path(pwProgram).parent_path() / "cp.x").string();
  return pwProgram;
}

void QEKeywords::MakeInputFilePW(const fileio::MoleculeData& molecule,
                                 const std::string& headerText, const std::string& footerText,
                                 const std::string& infile, const std::string& workdir_tmp,
                                 const std::string& pseudoDir, const QENote& note) {
  // The cell is asked for before the species tables are built, which tell what they miss.
  if (!molecule.cell.set) throw std::runtime_error("ERROR: Set a simulation cell.");
  // The tables are built when the dialog is shown; a save before that, or of another
  // structure than the one they were built for, builds them for this molecule as the dialog
  // would (tables left from another model would write its species).
  const std::vector<std::string> species = MoleculeSpecies(molecule);
  fitAttributesToSpecies(*this, species, pseudoDir, note);
  if (!Attributes.CoversModelSpecies(species)) throw std::runtime_error("ERROR: Set attributes.");
  // pw.x would stop on the missing file only once the run is queued.
  if (const std::string missing = Attributes.SpeciesWithoutPseudo(); !missing.empty())
    throw std::runtime_error("ERROR: No pseudopotential file is set for " + missing + ".");

  const auto& cell = molecule.cell;
  const TVector3 origin = cell.origin;
  const TVector3 a = cell.vectors[0], b = cell.vectors[1], c = cell.vectors[2];
  const double volume = TVector3::OuterProd(a, b) * c;
  if (!std::isfinite(volume) || std::fabs(volume) < 1e-9) {
    throw std::runtime_error("ERROR: the MD cell spans no volume.");
  }

  // The crystal holds the atoms fractional in the model's own cell; SetTV turns the cell
  // into its standard orientation, which fractions do not notice.
  TCrystal crystal = TCrystal::Create();
  crystal.SetTV(a, b, c);
  crystal.m_iCoordType = 0;
  // Labels of one element are species of their own where the keywords number them so (Fe1
  // and Fe2 of an antiferromagnet, each with its starting magnetisation); each takes its
  // element's mass and file.
  std::vector<std::string> header = splitCrLf(headerText);
  const LabelSpecies labelled = LabelSpeciesOfMolecule(molecule);
  const bool byLabel = KeywordsNumberLabelSpecies(header, species.size(), labelled.species.size());
  std::vector<std::string> speciesLines;
  std::vector<int> speciesNumber;  // the number the cell analysis knows each label species by
  if (!byLabel) {
    for (std::size_t i = 0; i < Attributes.Elements.size(); ++i)
      speciesLines.push_back(Attributes.Elements[i] + " " + Attributes.Masses[i] + " " +
                             Attributes.PseudoFiles[i]);
  } else {
    for (std::size_t s = 0; s < labelled.species.size(); ++s) {
      const auto row = static_cast<std::size_t>(
          std::find(Attributes.Elements.begin(), Attributes.Elements.end(), labelled.element[s]) -
          Attributes.Elements.begin());
      speciesLines.push_back(labelled.species[s] + " " + Attributes.Masses.at(row) + " " +
                             Attributes.PseudoFiles.at(row));
      // The analysis tells atoms apart by number: a second label of an element gets one of its
      // own, so that Fe2 at the centre is no lattice point of Fe1's and both atoms stay.
      const auto rank = std::count(labelled.element.begin(),
                                   labelled.element.begin() + static_cast<std::ptrdiff_t>(s),
                                   labelled.element[s]);
      const auto first = static_cast<std::size_t>(
          std::find(labelled.atomSpecies.begin(), labelled.atomSpecies.end(), s) -
          labelled.atomSpecies.begin());
      speciesNumber.push_back(molecule.atoms[first].element + 1000 * static_cast<int>(rank));
    }
  }
  for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
    const fileio::MoleculeAtom& atom = molecule.atoms[i];
    const TVector3 p = TVector3{atom.x, atom.y, atom.z} - origin;
    const TVector3 f{p * TVector3::OuterProd(b, c) / volume, p * TVector3::OuterProd(c, a) / volume,
                     p * TVector3::OuterProd(a, b) / volume};
    const int number = byLabel ? speciesNumber[labelled.atomSpecies[i]] : atom.element;
    crystal.m_FracAsym.Add(model::TAtom::Create(number, f.x, f.y, f.z));
  }
  const auto crystalElement = [](const model::TAtom& atom) {
    return model::NormalizeElementSymbol(model::AtomicNumberToSymbol(atom.m_number % 1000));
  };
  // The species label as ATOMIC_SPECIES spells it: pw.x compares labels exactly.
  const auto crystalLabel = [&](const model::TAtom& atom) {
    if (!byLabel) return crystalElement(atom);
    const auto at = std::find(speciesNumber.begin(), speciesNumber.end(), atom.m_number);
    return labelled.species.at(static_cast<std::size_t>(at - speciesNumber.begin()));
  };
  Celldm celldm{};
  int ibrav = TQE::CheckIBRAV(crystal, celldm);
  std::string cellDimensions = celldmText(celldm);

  if (const std::string refusal = QEKeywordsRefusal(header, Attributes, pseudoDir);
      !refusal.empty())
    throw std::runtime_error(refusal);
  const std::vector<std::string> footer =
      footerWithMesh(splitCrLf(footerText), cell.vectors, ExtendsThroughCell(molecule));

  std::string atomCount = std::to_string(molecule.atoms.size());
  bool crystalMode = false;
  static const std::regex ibravLine("^ *ibrav *=");
  for (const std::string& line : header) {
    if (line.find("%IBRAV%") != std::string::npos) {
      crystalMode = true;
      atomCount = std::to_string(crystal.m_FracAsym.GetCount());
      if (ibrav == 0) {
        tellOrPrint(note,
                    "Quorvalen Solid could not classify this system into any bravais lattices. "
                    "(ibrav=0)");
        // With no lattice found, the model's own atoms are written in bohr, the cell as
        // CELL_PARAMETERS.
        cellDimensions.clear();
        atomCount = std::to_string(molecule.atoms.size());
      }
      break;
    }
    // An ibrav typed in the keywords in place of the placeholder is the one the file uses.
    if (std::regex_search(line, ibravLine)) {
      std::string value = line.substr(line.find('=') + 1);
      std::erase_if(value, [](char ch) { return ch == ' ' || ch == ','; });
      ibrav = model::StrToIntDef(value, 0);
    }
  }

  std::error_code error;
  const std::string outdir = GetOutDirName(workdir_tmp);
  // A remote run has its folders beside the input: the output folder by name, the
  // pseudopotentials in the run's own folder.
  const std::string workdir = bSaveForRemote ? fs::path(outdir).filename().string() : outdir;
  const std::string pseudodir = bSaveForRemote ? "." : pseudoDir;
  refuseQuote("outdir", workdir);
  refuseQuote("pseudo_dir", pseudodir);
  // An output folder already there holds an earlier run that cp.x can restart from.
  const std::string restart = fs::is_directory(outdir, error) ? "restart" : "from_scratch";

  std::vector<std::string> out;
  for (std::string line : header) {
    replaceAll(line, "%WORKDIR%", workdir);
    replaceAll(line, "%PSEUDODIR%", pseudodir);
    replaceAll(line, "%IBRAV%", std::to_string(ibrav));
    replaceAll(line, "%CELLDM%", cellDimensions);
    replaceAll(line, "%NAT%", atomCount);
    replaceAll(line, "%NTYP%", std::to_string(speciesLines.size()));
    replaceAll(line, "%RESTARTMODE%", restart);
    out.push_back(line);
  }
  // Checked as written, the placeholders filled in.
  checkQuotedKeywords(splitCrLf(joinCrLf(out)));
  // pw.x stops a metal or an odd count of electrons under fixed occupations ("charge is wrong:
  // smearing is needed"), or runs it to a wrong state; cp.x keeps its occupations fixed, and
  // a fixed total magnetisation makes fixed occupations well defined.
  {
    std::vector<std::string> elements;
    if (crystalMode && ibrav != 0) {
      for (const model::TAtom& atom : crystal.m_FracAsym) elements.push_back(crystalElement(atom));
    } else {
      for (const fileio::MoleculeAtom& atom : molecule.atoms)
        elements.push_back(
            model::NormalizeElementSymbol(model::AtomicNumberToSymbol(atom.element)));
    }
    if (const std::string refusal = linesOccupationsRefusal(out, Attributes, pseudoDir, elements);
        !refusal.empty())
      throw std::runtime_error(refusal);
  }

  out.push_back("ATOMIC_SPECIES");
  out.insert(out.end(), speciesLines.begin(), speciesLines.end());
  out.push_back("");
  if (crystalMode && ibrav != 0) {
    out.push_back("ATOMIC_POSITIONS {crystal}");
    for (const model::TAtom& atom : crystal.m_FracAsym) {
      const std::string symbol = crystalLabel(atom);
      const TVector3& f = atom.m_position;
      out.push_back(symbol + " " + fixed(f.x) + " " + fixed(f.y) + " " + fixed(f.z));
    }
  } else {
    out.push_back("ATOMIC_POSITIONS {bohr}");
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
      const fileio::MoleculeAtom& atom = molecule.atoms[i];
      // The store keeps Å; the card is in bohr.
      const TVector3 p = (TVector3{atom.x, atom.y, atom.z} - origin) * kBohrPerAngstrom;
      const std::string label = byLabel ? labelled.species[labelled.atomSpecies[i]]
                                        : model::NormalizeElementSymbol(atom.symbol);
      out.push_back(label + " " + fixed(p.x) + " " + fixed(p.y) + " " + fixed(p.z));
    }
  }
  out.push_back("");
  out.insert(out.end(), footer.begin(), footer.end());
  // ibrav 0: pw.x takes the cell from CELL_PARAMETERS.
  if (ibrav == 0) {
    out.push_back("");
    out.push_back("CELL_PARAMETERS {bohr}");
    for (const TVector3& v : {a, b, c}) {
      const TVector3 w = v * kBohrPerAngstrom;
      out.push_back(fixed(w.x) + " " + fixed(w.y) + " " + fixed(w.z));
    }
  }
  std::string content;
  // LF line ends, as pw.x on Linux expects.
  for (const std::string& line : out) content += line + "\n";
  fileio::writeFileAtomically(infile, content);
}

namespace {

void savePostInput(const std::string& infile, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\n";
  try {
    fileio::writeFileAtomically(infile, content);
  } catch (const model::FileError& e) {
    throw std::runtime_error("ERROR: failed to save " + infile + " (" + e.what() + ")");
  }
}

}  // namespace

void QEKeywords::MakeInputFileBands(const std::string& infile, const std::string& workdir,
                                    const std::string& datfile, const std::string& prefix) {
  savePostInput(infile, {"&bands", "  prefix = '" + prefix + "',", "  outdir = '" + workdir + "',",
                         "  filband= '" + datfile + "',", "/"});
}

void QEKeywords::MakeInputFileDos(const std::string& infile, const std::string& workdir,
                                  const std::string& datfile, const std::string& prefix) {
  savePostInput(infile, {"&dos", "  prefix = '" + prefix + "',", "  outdir = '" + workdir + "',",
                         "  fildos='" + datfile + "',", "/"});
}

std::string QEKeywordsRefusal(const std::vector<std::string>& header,
                              const QEAttributeTables& attributes, const std::string& pseudoDir) {
  return cutoffFloorRefusal(header, attributes.PseudoCutoffFloor(pseudoDir));
}

void RaiseCutoffsToPseudoFloor(TQEParams& params, const QEAttributeTables& attributes,
                               const std::string& pseudoDir) {
  // Set directly, not through the setters: following the files is no edit of the preset.
  // A file that names no minimum gets the one of its kind: a default of 20 Ry would leave a
  // norm-conserving iron 6.7 Ry an atom off. Only a named minimum refuses a typed cut-off.
  const QEAttributeTables::CutoffFloor floor = attributes.PseudoCutoffFloor(pseudoDir, true);
  // A file's minimum is where its error is still large (about 1.5 mRy an atom for PAW oxygen
  // in MgO at its own 38 Ry, more beside the ultrasoft Pb and Ti of PbTiO3, whose files name
  // none): half as much again, to the next 5 Ry, brings both well under 1 mRy an atom.
  const auto above = [](double least) { return std::ceil(least * 1.5 / 5.0) * 5.0; };
  const auto value = [](const std::string& text) {
    return model::StrToFloatDotDef(model::Trim(text), -1.0);
  };
  // Written as the defaults are, with a point ("60."), which Fortran reads as a real.
  const auto ry = [](double v) {
    const std::string text = model::FloatToStrDot(v);
    return text.find_first_of(".eE") == std::string::npos ? text + "." : text;
  };
  if (floor.wavefunction > 0 && value(params.CutoffWaveFunc) < floor.wavefunction)
    params.CutoffWaveFunc = ry(above(floor.wavefunction));
  // pw.x asks the charge density's cut-off to be 4 times the wave functions' at least.
  const double wavefunction = std::max(0.0, value(params.CutoffWaveFunc));
  if (value(params.CutoffChargeDensity) < std::max(floor.chargeDensity, 4 * wavefunction))
    params.CutoffChargeDensity =
        ry(std::max(floor.chargeDensity > 0 ? above(floor.chargeDensity) : 0.0, 4 * wavefunction));
}

std::vector<std::string> MoleculeAtomElements(const fileio::MoleculeData& molecule) {
  std::vector<std::string> elements;
  for (const fileio::MoleculeAtom& atom : molecule.atoms)
    elements.push_back(model::NormalizeElementSymbol(model::AtomicNumberToSymbol(atom.element)));
  return elements;
}

std::vector<std::string> MoleculeSpecies(const fileio::MoleculeData& molecule) {
  std::vector<std::string> labels;
  for (const fileio::MoleculeAtom& atom : molecule.atoms) labels.push_back(atom.symbol);
  return md::TMD::GetAtomTypeList_Elem(labels);
}

LabelSpecies LabelSpeciesOfMolecule(const fileio::MoleculeData& molecule) {
  // Labels are told apart without regard to case, as the label lists do; the element is the
  // tables' (MoleculeSpecies).
  struct Label {
    std::string key, element, text;
  };
  std::vector<Label> labels;  // distinct labels in order of first appearance
  std::vector<std::size_t> atomLabel;
  for (const fileio::MoleculeAtom& atom : molecule.atoms) {
    const std::string text = model::Trim(atom.symbol);
    const std::string key = model::LowerCase(text);
    const auto found =
        std::find_if(labels.begin(), labels.end(), [&](const Label& l) { return l.key == key; });
    atomLabel.push_back(static_cast<std::size_t>(found - labels.begin()));
    if (found == labels.end()) labels.push_back({key, model::NormalizeElementSymbol(text), text});
  }
  const auto labelsOf = [&labels](const std::string& element) {
    return std::count_if(labels.begin(), labels.end(),
                         [&](const Label& l) { return l.element == element; });
  };
  const auto taken = [](const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      return model::LowerCase(n) == model::LowerCase(name);
    });
  };
  LabelSpecies table;
  std::vector<std::size_t> labelSpecies;
  for (const Label& label : labels) {
    std::string name = label.element;
    if (labelsOf(label.element) > 1) {
      // pw.x's label is the symbol and a number or a "_"/"-" tail, 3 characters at most.
      const bool prefixed =
          model::LowerCase(label.text).starts_with(model::LowerCase(label.element));
      const std::string rest = prefixed ? label.text.substr(label.element.size()) : "";
      const auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
      const bool plain =
          prefixed && (rest.empty() || std::all_of(rest.begin(), rest.end(), digit) ||
                       ((rest[0] == '_' || rest[0] == '-') &&
                        std::all_of(rest.begin() + 1, rest.end(), [](char ch) {
                          return std::isalnum(static_cast<unsigned char>(ch)) != 0;
                        })));
      name = label.element + rest;
      for (int n = 1; !plain || name.size() > 3 || taken(table.species, name); ++n) {
        name = label.element + std::to_string(n);
        if (!taken(table.species, name)) break;
      }
    }
    const auto at = std::find(table.species.begin(), table.species.end(), name);
    labelSpecies.push_back(static_cast<std::size_t>(at - table.species.begin()));
    if (at == table.species.end()) {
      table.species.push_back(name);
      table.element.push_back(label.element);
    }
  }
  for (const std::size_t label : atomLabel) table.atomSpecies.push_back(labelSpecies[label]);
  return table;
}

bool KeywordsNumberLabelSpecies(const std::vector<std::string>& header, std::size_t elements,
                                std::size_t labels) {
  if (labels <= elements) return false;
  // The keywords of &system that pw.x reads per species.
  static const std::regex perSpecies(
      "(^|[ ,])(starting_magnetization|starting_charge|hubbard_u|hubbard_j0|hubbard_alpha|"
      "hubbard_beta|angle1|angle2|london_c6|london_rvdw) *\\( *([0-9]{1,4}) *\\)",
      std::regex::icase);
  static const std::regex ntyp("(^|[ ,])ntyp *= *([0-9]{1,4})", std::regex::icase);
  for (const std::string& line : header) {
    // A comment of the namelist starts at "!".
    const std::string code = line.substr(0, line.find('!'));
    for (auto it = std::sregex_iterator(code.begin(), code.end(), perSpecies);
         it != std::sregex_iterator(); ++it) {
      if (std::stoul((*it)[3].str()) > elements) return true;
    }
    std::smatch m;
    if (std::regex_search(code, m, ntyp) && std::stoul(m[2].str()) == labels) return true;
  }
  return false;
}

std::string SmearingNeed(const QEAttributeTables& attributes, const std::string& pseudoDir,
                         const std::vector<std::string>& elements, double charge,
                         bool countElectrons) {
  const std::vector<double> valence =
      countElectrons ? attributes.SpeciesValence(pseudoDir) : std::vector<double>{};
  const auto speciesOf = [&attributes](const std::string& element) {
    for (std::size_t i = 0; i < attributes.Elements.size(); ++i)
      if (model::LowerCase(attributes.Elements[i]) == model::LowerCase(element)) return i;
    return attributes.Elements.size();
  };
  std::vector<std::string> metals;
  bool allMetal = !elements.empty(), known = true;
  double electrons = -charge;
  for (const std::string& element : elements) {
    if (!IsMetalElement(element)) {
      allMetal = false;
    } else if (std::find(metals.begin(), metals.end(), element) == metals.end()) {
      metals.push_back(element);
    }
    const std::size_t i = speciesOf(element);
    if (i >= valence.size() || valence[i] <= 0)
      known = false;
    else
      electrons += valence[i];
  }
  if (allMetal) {
    std::string list;
    for (const std::string& metal : metals) list += (list.empty() ? "" : ", ") + metal;
    return list + (metals.size() == 1 ? " is a metal" : " are metals");
  }
  const double whole = std::round(electrons);
  // A fractional charge leaves a fractional count, which only smearing can hold.
  if (known && (std::fabs(electrons - whole) > 1e-6 || std::fmod(std::fabs(whole), 2.0) == 1.0))
    return "the cell has an odd number of electrons (" + model::FloatToStrDot(electrons) + ")";
  return "";
}

std::string OccupationsRefusal(const std::string& occupations, const std::string& need) {
  const std::string value = model::LowerCase(model::Trim(occupations));
  if (need.empty() || !(value.empty() || value == "fixed" || value == "(default)")) return "";
  return "ERROR: " + need +
         ": pw.x needs smearing. Set Occupations to \"Smearing\" (occupations = 'smearing').";
}

std::string PwInputOccupationsRefusal(const std::string& path, const fileio::MoleculeData& molecule,
                                      const QEAttributeTables& attributes,
                                      const std::string& pseudoDir) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::vector<std::string> lines;
  // The namelists end where the cards begin.
  for (std::string line; std::getline(in, line);) {
    if (model::UpperCase(model::Trim(line)).starts_with("ATOMIC_SPECIES")) break;
    lines.push_back(line);
  }
  // Tables of other species would count another cell's electrons.
  return linesOccupationsRefusal(lines, attributes, pseudoDir, MoleculeAtomElements(molecule),
                                 attributes.CoversModelSpecies(MoleculeSpecies(molecule)));
}

void FitParamsToSpecies(TQEParams& params, const QEAttributeTables& attributes,
                        const std::string& pseudoDir, const fileio::MoleculeData& molecule) {
  RaiseCutoffsToPseudoFloor(params, attributes, pseudoDir);
  // Set directly, as the cut-offs are: following the cell is no edit of the preset.
  if (params.Occupations == "(default)" && !params.IsForCPMD() &&
      !SmearingNeed(attributes, pseudoDir, MoleculeAtomElements(molecule),
                    model::StrToFloatDotDef(params.Charge, 0))
           .empty())
    params.Occupations = "Smearing";
}

std::optional<QEKeywordTexts> KeywordsToFillForSave(const fileio::MoleculeData& molecule,
                                                    const std::string& header, QEKeywords& keywords,
                                                    const std::string& pseudoDir,
                                                    const QENote& note) {
  if (TQE::CheckMainWindowHasPwinKeywords(header)) return std::nullopt;
  fitAttributesToSpecies(keywords, MoleculeSpecies(molecule), pseudoDir, note);
  FitParamsToSpecies(keywords.Saved, keywords.Attributes, pseudoDir, molecule);
  return keywords.MainWindowKeywords();
}

void SavePwin(const std::string& path, const fileio::MoleculeData& molecule,
              const QEKeywordTexts& memos, QEKeywords& keywords, const std::string& pseudoDir,
              const QENote& note) {
  const fs::path file(path);
  // <name>_qe_data beside the input: the name the post-processing folder chooser asks for.
  const std::string workdir =
      (file.parent_path() / (model::GetBaseName(path) + "_qe_data")).string();
  keywords.MakeInputFilePW(molecule, memos.header, memos.footer, path, workdir, pseudoDir, note);
}

}  // namespace solid
