// The Gaussian keyword setup without a window: the dialog's values as a record, the keyword
// text parsed into it and built from it, the Easy Setup rules, the user default file and the
// keyword import of an existing input.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <variant>

#include "model/read_input.h"

namespace qm::gaussian {

// The lists of the setup dialog's combo boxes.
extern const std::span<const char*const> kPrintItems, kHamiltoItems, kBasisItems, kCalctypeItems,
    kOptCycItems, kPopItems, kFreqItems, kTdItems, kNprocItems, kChargeItems, kMultiplicityItems;

// The setup dialog's values under its control names.
struct GaussianSetup {
  std::string print, Hamilto, Basis, Calctype, OptCyc, pop, Freq, td, Others;
  std::string nproc;
  std::string Link0;    // the other Link 0 lines, CR LF after each
  std::string comment;  // the title lines, CR LF after each
  std::string Charge = "0", Multiplicity = "1", OniomCM;
  std::string Text2;  // the text written after the molecule
  bool gfinput = false, Gfprint = false, Nosymm = false, guessread = false, geomcheck = false;
  bool basisEnabled = true, calctypeEnabled = true;
  bool resetCheck = true;  // "with Reset": Easy Setup starts from the built-in default
  int nprocIndex = -1, basisIndex = -1;  // the list items the texts select, -1 for none
};

// How a field stands on the route line: read and written by a rule of its own, written as
// its text, written as `word` and its text (read from a word beginning with `word`), a flag
// written as `word` (read from `word`, from `alias`, or with `prefix` from any word beginning
// with `word`), or not on the route line at all.
enum class RouteRole { Own, Text, Valued, Flag, None };

// One field of the setup: the dialog's control, the member and its place on the route line.
struct SetupField {
  const char* control;
  std::variant<std::string GaussianSetup::*, bool GaussianSetup::*> member;
  RouteRole role = RouteRole::None;
  const char* word = "";
  const char* alias = "";
  bool prefix = false;
};
// Every field once, the route line's in the order it writes them.
std::span<const SetupField> SetupFields();

// The built-in keyword text (title "Quorvalen").
std::string DefaultGaussianKeywords();
// "gauss_default.xjx" of the user's folder `userFolder` (with its trailing "/") with CR LF after
// each line, or the built-in text without it.
std::string LoadGaussianDefault(const std::string& userFolder);
// The keyword text with the charge and multiplicity of its charge line (the first two fields;
// ONIOM layers' pairs after them stay) replaced by the molecule's: a default is written for no
// molecule in particular. A text without a charge line comes back as it is.
std::string withMoleculeChargeLine(const std::string& text, int charge, int multiplicity);
// Writes the text as that file. Throws model::FileError.
void SaveGaussianDefault(const std::string& text, const std::string& userFolder);
// Removes that file when there is one.
void ResetGaussianDefault(const std::string& userFolder);

// Parses a keyword text into the record; `tail` becomes Text2. Route words past the 30th are
// dropped, each dropped word named in one "WARNING: " to `warnings`.
void LoadGaussianSetup(const std::string& text, const std::string& tail, GaussianSetup& d,
                       const std::function<void(const std::string&)>& warnings = {});
// The keyword text built from the record (route wrapped at 60 characters).
std::string setup_C(const GaussianSetup& d);
// The last title line, which becomes the molecule's title.
std::string titleOf(const GaussianSetup& d);
std::string hamiltobasis(const std::string& method, const std::string& basis);
std::string Link0Read(const GaussianSetup& d);
// Enables and disables Basis and Calctype after a change of the method.
void HamiltoChange(GaussianSetup& d);

// The Easy Setup's choices.
struct EasyGaussian {
  std::string hamilt;  // "hf", "b3lyp" or empty
  std::string Basis, nproc;
  int basisIndex = -1, nprocIndex = -1;
  int opt = 0;      // 0 neither, 1 "Optimize", 2 "Energy"
  int method = -1;  // -1 none checked, 0 None, 1 IR/Raman, 2 TDDFT, 3 NMR
};

// Opening the Easy Setup from the setup record (with "with Reset" the record restarts from
// the built-in default keeping its method, basis and processor choice).
EasyGaussian showEasyGaussian(GaussianSetup& d);
// The rules: after a change of the named choice ("opt", "hamilt", "Basis", "nproc",
// "method"), the setup record follows.
void easyGaussianChanged(EasyGaussian& e, const std::string& changed, GaussianSetup& d);
// Puts "%chk=temp" first in the Link 0 lines, dropping other "%chk" lines.
void Link0Set(GaussianSetup& d);

// The keyword part of an existing input: the text up to the charge line (without its line
// end), the title, charge and multiplicity, and what follows the molecule. Throws
// model::FileError or model::ParseError (file and line) with nothing taken.
struct GaussianKeywordImport {
  std::string keywordText, tail, title;
  int charge = 0, multiplicity = 1;
};
GaussianKeywordImport importGaussianKeywords(const model::ReadInput& input);

}  // namespace qm::gaussian
