#include "analysis/fmo/fmoutil.h"

#include "model/debug_log.h"
#include "model/run_time_text.h"
#include "model/store_residues.h"
#include "platform/batch_name.h"

namespace fmo {

ElementCounts cntatm(const fileio::MoleculeData& m) {
  return cntatm(static_cast<int>(m.atoms.size()),
                [&m](int i) { return m.atoms[static_cast<std::size_t>(i - 1)].element; });
}

ElementCounts cntatm(int atoms, const std::function<int(int)>& elementOf) {
  ElementCounts n;
  for (int i = 1; i <= atoms; ++i) {
    const int e = elementOf(i);
    if (e == 1) ++n.nhatom;
    // Silicon and the second-row elements (Na–Ar) decide whether the 6-31G and STO-3G questions are
    // asked.
    if (e == 14) ++n.nsiatm;
    if (e >= 11 && e <= 18) ++n.n2atom;
  }
  model::WriteDebugLog("cntatm");
  model::WriteDebugLog("nhatom " + std::to_string(n.nhatom));
  model::WriteDebugLog("nsiatm " + std::to_string(n.nsiatm));
  model::WriteDebugLog("n2atom " + std::to_string(n.n2atom));
  return n;
}

int CountResidueAtomsOfElement(const fileio::MoleculeData& m, const std::string& symbol) {
  const std::string wanted = model::LowerCase(symbol);
  int count = 0;
  for (const fileio::MoleculeAtom& a : m.atoms) {
    // Only atoms of amino-acid residues count: ligands and water are left out.
    if (model::AminoAcidIndex(model::ResidueNameOf(a.residueName)) == 0) continue;
    if (model::LowerCase(a.symbol) == wanted) ++count;
  }
  return count;
}

FmoShown Visibility(const FmoChoices& c, const FmoCounts& n) {
  constexpr int kMP2 = 2, kCC = 3, kMCSCF = 4, kSTO3G = 0, k631G = 2, k631Gs = 3;
  FmoShown v;
  // FMOutil asks for the optimiser only past 2000 atoms, where GAMESS's own needs a build with a
  // larger MXATM.
  v.optMethod = c.runtyp == 2 && n.atoms > 2000;
  // The choices hold 0-based list indices; FMOutil's menus count from 1.
  const int layers = c.layers + 1;
  for (int k = 2; k <= 5; ++k) v.layer[k] = layers >= k;
  v.fragLabel1 = layers >= 2;
  v.fragLabel2 = layers >= 3;
  int S = 0, N = 0, F = 0, C = 0, M = 0, b = 3;
  for (int k = 1; k <= 5; ++k) {
    // Layer 1 always exists; the others only when that many layers are chosen.
    if (k > 1 && !v.layer[k]) continue;
    // S counts the layers on STO-3G, N the others.
    (c.basis[k] == kSTO3G ? S : N) += 1;
    if (c.basis[k] == k631G || c.basis[k] == k631Gs) ++F;
    if (c.wfunc[k] == kCC) ++C;
    if (c.wfunc[k] == kMP2) ++M;
    if (c.wfunc[k] == kMCSCF) {
      // MCSCF runs at the two-body level only, so the n-body question is not asked.
      b = 2;
      v.mcscf = true;
    }
  }
  v.sto3g = S > 0 && n.n2atom > 0;
  v.g631 = F > 0 && n.nsiatm > 0;
  v.coo = N > 0;
  v.n_body = b > 2;
  // r is the FMO order: 2 unless the n-body question is asked.
  const int r = v.n_body ? c.n_body + 2 : 2;
  const int u = v.optMethod ? (c.optMethod == 2 ? 3 : 4) : c.runtyp + 1;
  v.pieda = layers == 1 && r == 2 && u == 1 &&
            (c.wfunc[1] == 0 || c.wfunc[1] == kMP2 || c.wfunc[1] == kCC);
  v.mulliken = r == 2 && C == 0 && u == 1;
  v.cubefile = M == 0 || u <= 1;
  v.grid = v.cubefile && (c.cubefile == 1 || c.cubefile == 2);
  v.PCM = u == 1 && !(v.pieda && c.pieda == 0);
  v.PCMset = v.PCM && c.PCM == 0;
  v.PCMdetails = v.PCMset && c.PCMset == 1;
  v.SScomb = c.fragsiz == 0 && n.cys > 2;
  v.GLYcomb = n.gly > 0;
  return v;
}

namespace {

std::string answer(int value, const char* label) {
  return std::to_string(value) + label;
}

}  // namespace

FmoAnswers GenAnswers(const FmoChoices& c, const FmoShown& v, const FmoCounts& n, int hydrogens,
                      const std::string& pdbName, const std::string& baseName,
                      const std::function<bool(const std::string&)>& ask) {
  FmoAnswers a;
  auto& l = a.lines;
  auto stop = [&a] {
    a.run = false;
    return a;
  };
  // Job 1 makes the FMO input; job 2 (below) adds hydrogens.
  l.push_back("1");
  l.push_back(c.xyz.empty() ? pdbName : pdbName + " xyz:" + c.xyz);
  l.push_back(baseName + ".inp");
  if (hydrogens == 0 && !ask("! hydrogen atoms are missing in some residues.\r\nContinue ?")) {
    l.push_back("2");
    l.push_back("0");
    return stop();
  }
  l.push_back(c.nodes + " /nodes");
  l.push_back(c.cores + " /cores");
  l.push_back(c.memory);
  l.push_back(answer(c.runtyp + 1, " /runtyp"));
  if (v.optMethod) {
    l.push_back(answer(c.optMethod + 1, " /optMethod"));
    if (c.optMethod == 2) {
      if (!ask("You have choosen GMS optimizer for more than 2000 atomic system.\r\n"
               "Are you sure that GMS was compiled with \"MXATM\" larger than " +
               std::to_string(n.atoms) + "\r\nand related parameters ?"))
        return stop();
      // FMOutil asks to confirm the GAMESS optimiser; 1 says yes.
      l.push_back("1");
    }
  }
  l.push_back(answer(c.layers + 1, " /layers"));
  for (int k = 2; k <= 5; ++k) {
    if (!v.layer[k]) continue;
    if (c.layer[k].empty()) {
      a.message = "no entry layer" + std::to_string(k);
      return stop();
    }
    l.push_back(c.layer[k]);
  }
  auto perLayer = [&](const std::array<int, 6>& values, const char* label) {
    // One number per shown layer, 1-based as FMOutil's menus count.
    std::string line = std::to_string(values[1] + 1);
    for (int k = 2; k <= 5; ++k)
      if (v.layer[k]) line += " " + std::to_string(values[k] + 1);
    return line + label;
  };
  l.push_back(perLayer(c.wfunc, " /wavefunc"));
  if (v.mcscf) l.insert(l.end(), {c.MCSCFfrag, c.MCSCFmult, c.MCSCFnos});
  l.push_back(perLayer(c.basis, " /basis"));
  const struct {
    bool shown;
    std::string text;
  } rest[] = {
      {v.sto3g, answer(c.sto3g + 1, " /sto3g for 2nd row")},
      {v.g631, answer(c.g631 + 1, " /631G for SI")},
      {v.coo, answer(c.coo + 1, " /coo")},
      {v.n_body, answer(c.n_body + 2, " /n-body")},
      {v.pieda, answer(c.pieda + 1, " /PIEDA")},
      {v.mulliken, answer(c.mulliken + 1, " /mulliken")},
      {v.cubefile, answer(c.cubefile + 1, " /cube file")},
      {v.grid, c.grid + " /grid"},
      {v.PCM, answer(c.PCM + 1, " /PCM")},
      {v.PCMset, answer(c.PCMset + 1, " /PCMset")},
      {v.PCMdetails, answer(c.PCMtype + 1, " /PCMtype")},
      {v.PCMdetails, answer(c.FMOPCM + 1, " /FMOPCM")},
      {v.PCMdetails, answer(c.ICOMP, " /ICOMP")},
      {v.PCMdetails, answer(c.cavit + 1, " /cavitation")},
      {v.PCMdetails, answer(c.dispers + 1, " /dispers")},
      {v.PCMdetails, answer(c.tessera + 1, " /tessera")},
      {v.PCMdetails, answer(c.PCMappr + 1, " /PCMappr")},
      {v.PCMdetails, answer(c.atomicr + 1, " /atomicr")},
      {true, answer(c.fragsiz + 1, " /fragsiz")},
      {v.SScomb, answer(c.SScomb + 1, " /SScomb")},
      {v.GLYcomb, answer(c.GLYcomb + 1, " /GLYcomb")},
  };
  for (const auto& r : rest)
    if (r.shown) l.push_back(r.text);
  // The last 0 answers the next job prompt: end the session.
  l.push_back("0");
  return a;
}

FmoAnswers HaddAnswers(const FmoChoices& c, const HaddResidues& r, bool hasHydrogens,
                       const std::string& outputName, const std::function<int()>& keep) {
  FmoAnswers a;
  auto& l = a.lines;
  // The structure is handed over in a temporary file in the working folder.
  // Job 2 adds hydrogens: the input structure, then the output name.
  l = {"2", "quorva_haddtemp.ent", outputName};
  if (hasHydrogens) {
    // With hydrogens present FMOutil asks what to do with them; a 0 from the user cancels the run.
    const int k = keep ? keep() : 0;
    if (k == 0) {
      a.run = false;
      return a;
    }
    l.push_back(std::to_string(k));
  }
  l.push_back(std::to_string(c.Nterm + 1));
  l.push_back(std::to_string(c.Cterm + 1));
  auto positions = [](const std::vector<int>& selected) {
    std::string line;
    for (int p : selected) line += std::to_string(p) + " ";
    return line;
  };
  if (r.asp + r.glu > 0) {
    l.push_back(std::to_string(c.AspGlu + 1));
    if (c.AspGlu == 2)
      l.insert(l.end(), {positions(r.aspSelected), "1", positions(r.gluSelected), "1"});
  }
  if (r.his > 0) {
    if (c.His == 0) l.push_back("1");
    if (c.His == 1) l.insert(l.end(), {"2", "1"});
    if (c.His == 2) l.insert(l.end(), {"2", "2"});
    if (c.His == 3) {
      l.insert(l.end(), {"3", positions(r.hisD1Selected), "1"});
      if (r.hisE2 > 0) l.insert(l.end(), {positions(r.hisE2Selected), "1"});
    }
  }
  l.push_back("0");
  return a;
}

std::vector<std::string> FmoutilBatchLines(const std::string& appPath) {
  // stderr is appended to the transcript, so the user sees FMOutil's complaints in one place.
  return {"\"" + platform::batchName(appPath, platform::BatchQuoting::Quoted) +
              "fmoutil.exe\" < quorva_fmoutil.txt > quorva_fmoutilout.txt 2> quorva_fmoutilerr.txt",
          "type quorva_fmoutilerr.txt >> quorva_fmoutilout.txt"};
}

std::vector<std::string> FilterFMOutilTranscript(
    const std::vector<std::string>& transcript, const std::vector<std::string>& answers,
    const std::function<void(const std::string&)>& log) {
  std::vector<std::string> out;
  auto note = [&log](const std::string& text) {
    if (log) log(text);
  };
  auto copy = [&](const std::string& line) {
    out.push_back(line);
    note(line);
  };
  // Answers fed from a file are not echoed: they are put back where the program read them, the
  // blank line after each prompt.
  bool answered = false, seeking = true;
  std::size_t next = 0;
  for (std::size_t i = 0; i < transcript.size(); ++i) {
    const std::string& line = transcript[i];
    if (seeking) {
      copy(line);
      // Up to a job prompt the lines go through as they are; the answers start after it.
      if (line.find(" Enter Job # :") != std::string::npos) seeking = false;
      continue;
    }
    if (!model::Trim(line).empty()) {
      note("*1* " + std::to_string(answered ? 1 : 0) + " " + line);
      copy(line);
      // Warnings and the banner run on to the next blank line without taking an answer.
      if (model::TrimLeft(line).rfind("Warning:", 0) == 0 ||
          line.find("1> This version of FMOutil") != std::string::npos) {
        while (++i < transcript.size()) {
          note("*2* " + transcript[i]);
          copy(transcript[i]);
          if (model::Trim(transcript[i]).empty()) break;
        }
      }
      answered = false;
    } else if (answered) {
      note("**" + line);
      copy(line);
      seeking = true;
    } else {
      const std::string a = next < answers.size() ? answers[next++] : std::string();
      note("read " + a);
      out.push_back(a);
      answered = true;
    }
  }
  return out;
}

}  // namespace fmo
