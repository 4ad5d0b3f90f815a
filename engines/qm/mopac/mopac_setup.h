// The MOPAC keyword setup without a window: the dialog's values as a record, the head of an
// input (comment lines, keyword lines, title lines) parsed into it and built from it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <variant>

#include "fileio/molecule_data.h"

namespace qm::mopac {

// The lists of the setup dialog's combo boxes.
extern const std::span<const char*const> kHamiltoItems, kMethodItems, kMmItems, kChargeItems,
    kMultiplicityItems, kGnormItems, kLargeItems, kGraphItems, kExtItems, kStepItems, kPointItems,
    kPoint12Items, kOpenItems, kTimeItems;

// The setup dialog's values under its control names.
struct MopacSetup {
  std::string hamiltoBox, methodBox, mmBox, chargeBox, Multiplicity, Gnorm, Large, GRAPH, EXT;
  std::string STEP, STEP1, STEP2, POINT, POINT1, POINT2, OPEN1, OPEN2, TIME;
  bool precise = false, nointer = false, XYZ = false, VECTORS = false, ALLVECS = false,
       BONDS = false, ENPART = false, ESP = false, POLAR = false, SYMMETRY = false, OLDFPC = false,
       GEOOK = false, EXCITED = false, UHF = false, AUX = false, MOZYME = false;
  std::string others;
  std::string comment;  // the "*" lines, CR LF after each
  std::string Line2;    // title line 1, empty when the keywords take two lines
  std::string Line3;    // the last title line
};

// A head split off a keyword text: keyword line(s) and title lines joined by CR LF, and the
// "*" comment lines with CR LF after each.
// How a field stands on the keyword line: a word of its box's list (or one beginning with
// `stem`) as it is, `word` followed by the value (read from any keyword beginning with `stem`,
// by default the word itself), a flag written as `word`, or no keyword of its own (OPEN1 and
// OPEN2 share "OPEN(n,m)"; others, comment and the titles stand apart).
enum class SetupRole { Choice, Valued, Flag, Dialog };

// One field of the setup: the dialog's control, its role, the member and how it is written
// and recognised.
struct SetupField {
  const char* control;
  SetupRole role;
  std::variant<std::string MopacSetup::*, bool MopacSetup::*> member;
  const char* word = "";
  const char* stem = "";
  std::span<const char* const> items = {};
};
// Every field once, the keywords in the order the keyword line writes them.
std::span<const SetupField> SetupFields();

struct MopacHead {
  std::string head;
  std::string comment;
  // The molecule title the default head ends in; "" for the model's own MOPAC text.
  std::string title;
};

// The built-in head: "AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF", an empty title line and
// "Quorvalen".
std::string DefaultMopacHead();
// Splits a MOPAC keyword text into its head and comment lines; a keyword line ending in "&"
// takes the next line as its second keyword line and one title line follows.
MopacHead splitMopacHead(const std::string& text);
// What the dialog opens on: the split keyword text when it is a MOPAC one, else the stored
// default's first two lines (model::ReadInitDatHeader of the user's folder `userFolder`) and
// the molecule's title (an empty title becomes "Quorvalen", the molecule's title from then on),
// with its charge and multiplicity (mopacHeadForMolecule).
MopacHead prepareMopacSetup(const std::string& keywordText, const fileio::MoleculeData& m,
                            const std::string& userFolder);

// Sets every field from a head; a comment of "-" keeps the record's comment. Keywords past
// the 30th are dropped, each named in one "WARNING: " to `warnings`.
void ParseMopacKeywords(const std::string& head, const std::string& comment, MopacSetup& d,
                        const std::function<void(const std::string&)>& warnings = {});
// The head built from the record: comment lines, the keyword line wrapped after the keyword
// that crosses 60 characters (line 1 then ends in "&"), then the title lines.
std::string setup_C(const MopacSetup& d,
                    const std::function<void(const std::string&)>& warnings = {});

// MOPAC stops on a keyword line with more than one geometry option ("MORE THAN ONE GEOMETRY
// OPTION HAS BEEN SPECIFIED"): the message naming those of the method box and the others text
// when there are two or more (EF, TS, FORCE, BFGS, LBFGS, NLLSQ, SIGMA), else "".
std::string GeometryOptionConflict(const MopacSetup& d);

}  // namespace qm::mopac
