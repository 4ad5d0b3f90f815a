// The SDF batch tools without a window: the record's file-name stem, the structure checks
// of each record, and the MOPAC batch files that run over all records.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace animation {

using CheckReport = std::function<void(const std::string& line)>;

// The stem of the record labelled `label` (its number, "-", and the value of its first data
// item when the label holds "<idnumber>" or "<no>"). Only letters, digits, ".", "_" and "-"
// are kept, any other character becomes "_", so the stem can name files and go into batch
// lines whatever the record holds.
std::string SdfRecordStem(const std::string& label);

// The non-bonded pairs closer than 1.6 Å among the atoms before the first hydrogen (the
// check assumes the hydrogens follow the heavy atoms), each reported as
// "*** C1-C2 1.2"; returns their count.
int CountCloseContacts(const CheckReport& report);

// What KeepLargestMolecule kept.
struct KeptMolecule {
  int atoms = 0;
  // Why the undo state could not be saved, for the window to show; empty when it was. The
  // batch goes on: the cut is made all the same.
  std::string undoFailure;
};
// Keeps only the molecule of most atoms (the first of equal size): reports the count +
// " molecules" and pushes an undo state first. The atoms kept are the whole molecule when it
// is one piece.
KeptMolecule KeepLargestMolecule(const CheckReport& report);

// The check list's first line.
std::string CheckListHead(const std::string& source);
// callmopac.bat's first line: the MOPAC program of the combo's choice ("1" .. "3"). This and
// XjMopacBat throw platform::UnsafeBatchNameError for a path their lines cannot hold.
std::string CallMopacHead(const std::string& mopacChoice);
// The line that runs one record's input through xj_mopac.bat.
std::string CallMopacLine(const std::string& stem);
// xj_mopac.bat: runs MOPAC on %2.dat in the sub-folder xj_mopac and copies the results back.
std::string XjMopacBat(const std::string& appPath);

// The fixed part of the ligand FMO inputs: the receptor the records join.
struct LigandFixedPart {
  std::vector<std::string> ATOM0;          // symbols
  std::vector<std::array<float, 3>> XYZ0;  // Å
  int natm0() const { return static_cast<int>(ATOM0.size()); }
};
// The main molecule (its Cartesian copy) as the fixed part.
LigandFixedPart FixedPartOfMainMolecule();
// The GAMESS FMO input of the main molecule as one more fragment after the fixed part: the
// keyword text up to its "$fmoxyz" line (with the fragment added to the INDAT list), the
// fixed atoms, the record's atoms and " $END".
std::string LigandFmoInput(const std::string& keywordText, const LigandFixedPart& fixed);

}  // namespace animation
