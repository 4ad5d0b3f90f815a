// What takes a MOL2 record's atoms and bonds line by line as the one reader reads them: for a
// caller that keeps its own atoms (the polymer tools' system) and would otherwise hold the
// suite's record and its kept fields beside them while it copies them out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/molecule_data.h"

namespace molfile {

// One line of an ATOM section as the reader has read it. The texts are views into the line,
// valid during the call only; "" where the line has no such field.
struct Mol2AtomLine {
  std::string_view name, type, substructureId, substructureName;
  double x = 0, y = 0, z = 0;
  // The charge column as the reader's options take it (0 where the line has none).
  double charge = 0;
  int line = 0;  // the line of the file the atom stands on
};

class Mol2Sink {
 public:
  virtual ~Mol2Sink() = default;
  // A record starts (its MOLECULE header is found): what an earlier record gave is no longer
  // wanted.
  virtual void start() = 0;
  // The counts line's atoms and bonds, within the caller's budget of atoms (mostCountedAtoms):
  // the lists may be sized at once.
  virtual void reserve(std::size_t /*atoms*/, std::size_t /*bonds*/) {}
  // The record's molecule type and charge type lines as they stand.
  virtual void moleculeTypes(const std::string& /*moleculeType*/,
                             const std::string& /*chargeType*/) {}
  virtual void atom(const Mol2AtomLine& atom) = 0;
  // Atom numbers 1-based and within the atom count; `type` as the options read `text`.
  virtual void bond(const model::MoleculeBond& /*bond*/, std::string_view /*text*/) {}
};

}  // namespace molfile
