// TCellModel: a periodic cell with its atoms and bonds as the interface builder stacks it,
// and the builder's stacking, checks and preview over plain values. Taking it from the main
// molecule and putting the result back is the window's (forms/cell_model_store.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/vector3.h"

namespace mdtools {

using model::TVector3;

// Arrays are indexed from 1 (entry 0 unused), as the store's.
struct TCellModel {
  bool cell_exist = false;
  TVector3 v_org, v_a, v_b, v_c;
  std::array<std::string, 3> cell_bc;  // "p" periodic, "f" free, per axis a, b, c
  int nAtom = 0;
  std::vector<std::string> atom_name{""};
  std::vector<TVector3> v_xyz{TVector3{}};
  std::vector<double> charge{0.0};
  int charge_type = 0;  // 0 none, 1 Mulliken, 2 ESP, 3 Lowdin, 4 user
  int nBond = 0;
  std::vector<int> bond1{0}, bond2{0}, bond_type{0};

  void Init();
  void MoveAtom(const TVector3& v);
  // The atoms and the origin.
  void Move(const TVector3& v);
  // Appends the other cell's atoms shifted by voffset and its bonds; differing charge kinds
  // become user charges. The cell stays this one's.
  void Join(const TCellModel& cell, const TVector3& voffset);
  // na x nb x nc copies; a bond that crosses the cell boundary joins the nearest image within
  // the repeated cell, wrapping round. Counts below 1 are refused (std::invalid_argument).
  void RepeatCell(int na, int nb, int nc);
  // Drops the bonds that cross the boundary along c.
  void DeleteInvalidBond();

  void resize(int atoms, int bonds);
};

// The builder's inputs as typed: per cell a, b, c, Alpha, Beta, Gamma; the interval; the
// counts along a, b, c of each cell.
struct InterfaceInput {
  std::array<std::array<std::string, 6>, 2> lattice;
  std::string interval;
  std::array<std::array<std::string, 3>, 2> counts;
  int axis = 2;  // 0 a, 1 b, 2 c: the stacking axis
  bool adjust = false;
};

// The first failing check's message, empty when all pass.
std::string CheckInterfaceInput(const InterfaceInput& in);
// The Repeat page's six preview texts (a, b, c, Alpha, Beta, Gamma), all empty when the
// input does not give a cell.
std::array<std::string, 6> InterfaceLattice(const InterfaceInput& in);

// Stacks the second cell on the first along `axis` with `interval` Å between them (half of it
// at both ends), each repeated by its counts (along a, b, c); with adjust, the shorter in-plane
// vectors take the longer ones and their atoms move by half the difference.
TCellModel StackCells(TCellModel first, TCellModel second, int axis,
                      const std::array<int, 3>& counts1, const std::array<int, 3>& counts2,
                      double interval, bool adjust);

// The lengths and angles (degrees) of a cell, "%.4f": a, b, c, Alpha, Beta, Gamma.
std::array<std::string, 6> CellConstantsText(const TCellModel& cell);

}  // namespace mdtools
