// The polymer input file (key = value lines) and the settings its reader leaves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_vector.h"

namespace polymer {

// Every key with the value it has before a file is read; each tool reads what it needs.
struct InputSettings {
  int nmonomer = 0;
  std::vector<std::string> monomer;  // monomer<i>, i = 1 … nmonomer
  std::vector<double> monomerRatio;  // monomer<i>ratio, 0 … 1
  std::vector<int> monomerDegree;    // monomer<i>degree, > 0
  std::string polymerizeMode = "homo";
  std::string terminus1;
  std::string terminus2;
  double spread = 1.0;
  double ccdistance = 1.53;  // Å
  int degree = 0;
  double density = 0.0;  // g/cm³; 0 when not given
  bool densityGiven = false;
  std::string flexibleAxis = "z";
  int ntry = 100;
  double racemoRatio = 1.0;
  bool headTail = true;
  int seed = 0;
  std::array<int, 3> boundary{0, 0, 0};  // per axis: 0 not set, 1 fixed, 2 periodic
  std::array<double, 3> shrink{1.0, 1.0, 1.0};
  TDLVector boxOrigin;             // Å
  std::array<TDLVector, 3> box{};  // the cell vectors, Å
  int ndeform = 100;
  int nrun = 100000;
  std::string polymerFile;
  std::string mixFile;
  std::string repositionFile;
  std::string amorphousFile;
  std::string lammpsCmd;
  int npallomirfile = 0;
  std::vector<std::string> pallomirFile;  // pallomirfile<i>, i = 1 … npallomirfile
  std::vector<int> npallomir;             // npallomir<i>, > 0
  std::string particleFile;
  std::string mapFile;
  std::vector<std::string> monomerParticle;  // monomer<i>particle, i = 1 … nmonomer
};

// Reads `fileName` into `settings`, checking the keys in a fixed order. False, with the
// message on console.err, when the file cannot be opened or a value is refused; the values
// read before the refused one stay in `settings`. `seed = date` takes the current time.
[[nodiscard]] bool ReadInputFile(const std::string& fileName, InputSettings& settings,
                                 const Console& console = Console::standard());

// The common start of the polymer tools that take the input file as their one argument
// (`args` with the program's path first): the usage line (exit 1) or the input file's
// refusal (exit 2); 0 when `settings` holds the file.
int readToolInput(const std::vector<std::string>& args, const std::string& program,
                  InputSettings& settings, const Console& console);

}  // namespace polymer
