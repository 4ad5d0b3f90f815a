#include "remote/job_fetch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/backup_folder.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/paths.h"
#include "model/text_tokens.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"
#include "remote/zip_archive.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

// The COSMO result folders in the order their files are fetched; the last that has a file wins.
struct CosmoFolder {
  const char* name;
  const char* log;  // the compressed job log of the folder
};
constexpr CosmoFolder kCosmoFolders[] = {
    {"GasBP-TZVP", "job.last"},
    {"GasBP-TZVPD-FINE-COSMO-SP", "job.last"},
    {"GasBP-SVP", "job.last"},
    {"GasBP-SVP-SP", "ridft.log"},
    {"GasAM1", "job.last"},
    {"SolutionBP-TZVP", "job.last"},
    {"SolutionBP-TZVPD-FINE-COSMO-SP", "job.last"},
    {"SolutionBP-ISOCAV-SP", "job.last"},
    {"SolutionBP-SVP", "job.last"},
    {"SolutionBP-SVP-SP", "ridft.log"},
    {"SolutionAM1", "job.last"},
};
constexpr const char* kCosmoFiles[] = {
    "CosmofilesBP-TZVP/",      "CosmofilesBP-TZVPD-FINE-COSMO-SP/",
    "CosmofilesBP-ISOCAV-SP/", "CosmofilesSVP/",
    "CosmofilesSVP-SP/",       "Energyfiles*/"};
constexpr const char* kConflexGets[] = {".ls1", ".ls2", ".ls3", ".ls4", ".sdf", "-F.mol",
                                        ".bso", ".bsf", ".nmr", ".fxo", ".fxf"};
constexpr const char* kConflexCopies[] = {".sdf", "-F.mol", ".bso", ".nmr", ".bsf", ".fxo",
                                          ".fxf", ".ls1",   ".ls2", ".ls3", ".ls4"};
// Results land under fixed names first, so the rename to the job's name happens only for
// files that really arrived.
constexpr const char* kTempFiles[] = {"quorva_temp.log", "quorva_temp2.log", "quorva_temp.out"};

std::string q(const std::string& path) {
  return PsftpQuote(path, "fetch name");
}

// A name without a folder part, so neither a typed name nor a status line reaches outside
// the work folder.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

// Any size counts, an empty result file too; -1 means the file is not there.
bool fetched(const fs::path& p) {
  return model::GetFileSizeByName(p.string()) != -1;
}

void removeFile(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// The extensions a kind drops from the fetch name.
bool drops(FetchKind kind, const std::string& extension) {
  switch (kind) {
    case FetchKind::Gaussian:
    case FetchKind::Other:
      return extension == "log" || extension == "out";
    case FetchKind::Gamess:
    case FetchKind::Gmsrun:
    case FetchKind::Conflex:
    case FetchKind::NWChem:
      return extension == "out";
    default:
      return false;
  }
}

// Kinds that fetch a typed name with its own extension as it stands; the others always fetch
// their fixed set under the job's base name.
bool hasDropColumn(FetchKind kind) {
  switch (kind) {
    case FetchKind::Gaussian:
    case FetchKind::Gamess:
    case FetchKind::Gmsrun:
    case FetchKind::Conflex:
    case FetchKind::NWChem:
    case FetchKind::Other:
      return true;
    default:
      return false;
  }
}

// The kind's lines of the table (the job folder's lines come before them).
void kindLines(const FetchInputs& in, FetchPlan& plan) {
  const std::string& g = in.name.g;
  const std::string& b = in.name.b;
  const std::string& B = in.currentBase;
  auto& out = plan.batch;
  // A typed name with its own extension is fetched as it stands, with nothing added.
  if (hasDropColumn(in.kind) && !in.name.e.empty()) {
    out.push_back("get " + q(g));
    return;
  }
  switch (in.kind) {
    case FetchKind::Gaussian:
      // A job writes either .log or .out depending on how it was started; both are tried.
      out.push_back("get " + q(g + ".log") + " quorva_temp.log");
      out.push_back("get " + q(g + ".out") + " quorva_temp2.log");
      if (in.fchk) {
        out.push_back("mget *.fchk");
        // The binary checkpoint depends on the machine that wrote it; the formatted one travels.
        plan.remoteCommands.push_back(
            "test -f *.chk && formchk *.chk ; test -f *.fchk && rm *.chk");
      }
      return;
    case FetchKind::Gamess:
    case FetchKind::Gmsrun:
      out.push_back("get " + q(g + ".out") + " quorva_temp.log");
      out.push_back("get " + q(g + ".pun"));
      return;
    case FetchKind::Conflex:
      for (const char* ending : kConflexGets)
        out.push_back("get " + q(g + ending) + " " + q(std::string("quorva_temp") + ending));
      return;
    case FetchKind::NWChem:
      out.push_back("get " + q(g + ".out") + " quorva_temp.out");
      out.push_back("get " + q(g + ".movecs"));
      return;
    case FetchKind::Turbomole: {
      for (const char* folder : kCosmoFiles) out.push_back("mget " + q(folder + B + ".*"));
      std::string gunzip;
      // The server keeps the logs gzipped; they are unpacked there so psftp can fetch them plain.
      for (const CosmoFolder& f : kCosmoFolders)
        gunzip += (gunzip.empty() ? "" : " ; ") + std::string("gunzip ") +
                  ShellQuote(std::string(f.name) + "/" + B + "/" + f.log + ".gz", "file");
      plan.remoteCommands.push_back(gunzip);
      plan.staleFiles.insert(plan.staleFiles.end(), {"job.last", "ridft.log"});
      for (const CosmoFolder& f : kCosmoFolders)
        out.push_back("get " + q(std::string(f.name) + "/" + B + "/" + f.log));
      // The coordinates lie gzipped there too; every folder's copy lands on the one local name
      // "coord", so the last one fetched wins.
      std::string coord;
      for (const CosmoFolder& f : kCosmoFolders)
        coord += (coord.empty() ? "" : " ; ") + std::string("gunzip ") +
                 ShellQuote(std::string(f.name) + "/" + B + "/coord.gz", "file");
      plan.remoteCommands.push_back(coord);
      plan.staleFiles.push_back("coord");
      for (const CosmoFolder& f : kCosmoFolders)
        out.push_back("get " + q(std::string(f.name) + "/" + B + "/coord"));
      return;
    }
    case FetchKind::Gromacs: {
      // psftp's "!mkdir" ran a local shell with the typed name; the program makes the folder.
      const std::string folder = b + "_gmx_tmp";
      if (!plainName(folder))
        throw RefusedValue("The GROMACS result folder \"" + folder + "\" is not a plain name");
      // quorva.o is the queue's output file, which holds gmx's messages (QueueSubmitCommand).
      out.push_back("get quorva.o " + q(b + ".out"));
      out.push_back("cd " + q(folder));
      // lcd too, so that mget fills the local folder of the same name.
      out.push_back("lcd " + q(folder));
      out.push_back("mget *");
      plan.freshFolders.push_back(folder);
      return;
    }
    case FetchKind::GromacsBar:
    // These jobs' result files were named by the caller when it staged the job; their lines come
    // in ready.
    case FetchKind::Ermod:
      out.insert(out.end(), in.stagingLines.begin(), in.stagingLines.end());
      return;
    case FetchKind::Lammps:
      out.push_back("get " + q(b + ".log"));
      out.push_back("get " + q(b + ".dump"));
      return;
    case FetchKind::QuantumEspresso: {
      const std::string od = QeOutdirName(in.qeOutdir, in.workFolder);
      out.push_back("get " + q(b + ".pwout"));
      out.push_back("get " + q(od + "_after.zip"));
      // An archive left by an earlier fetch would otherwise be unpacked as this one's.
      plan.staleFiles.push_back(od + "_after.zip");
      return;
    }
    case FetchKind::Other:
      out.push_back("get " + q(g + ".log") + " quorva_temp.log");
      out.push_back("get " + q(g + ".out") + " quorva_temp.out");
      return;
  }
}

// Fetched text is kept with CR LF ends, the form the editor is given on every route.
void copyCrlf(const fs::path& from, const fs::path& to) {
  model::CopyFileCrlf(from.string(), to.string());
}

}  // namespace

FetchKind FetchKindOf(const std::string& base) {
  const RemoteJob job = RemoteJobOf(base);
  return job == RemoteJob::Gmsrun ? RemoteJob::Gamess : job;
}

ImportList ImportListFor(FetchKind kind) {
  switch (kind) {
    case FetchKind::Gaussian:
      return {true,
              {"", "Edit log", "Animation", "Anim_Opt(IRC,modred)", "MO,UV,Charge,Dipole,NMR",
               "Freq", "Archive"},
              1};
    case FetchKind::Gamess:
    case FetchKind::Gmsrun:
      return {true, {"", "Edit out", "Animation", "MO,UV,Charge,Dipole,NMR", "Hessian,Raman"}, 1};
    case FetchKind::Gromacs:
    case FetchKind::Lammps:
      return {false, {}, -1};
    case FetchKind::NWChem:
      return {
          true, {"", "Edit out", "Animation", "MO,UV,Charge,Dipole,NMR", "Frequencies,Raman"}, 1};
    case FetchKind::Conflex:
      return {true, {"", "Edit *.bso", "-F.mol", "sdf", "Others"}, 1};
    default:
      return {true, {"", "Edit log", "Edit out"}, -1};
  }
}

FetchName NormaliseFetchName(const std::string& typed, const std::string& currentBase,
                             FetchKind kind) {
  FetchName n;
  std::string base, extension;
  model::SplitBaseExt(typed, base, extension);
  // A bare "name." or "name.*" means the whole set of the job's files.
  n.field = (extension.empty() || extension == "*") ? base : typed;
  if (n.field.empty()) n.field = currentBase;
  // The standard set: nothing but the current job's base name was typed.
  n.standardSet = typed.find('.') == std::string::npos && n.field == currentBase;
  model::SplitBaseExt(n.field, n.b, n.e);
  if (drops(kind, n.e)) n.e.clear();
  // g is the name fetched: the bare base when the extension was dropped, so each kind adds its
  // own endings.
  n.g = n.e.empty() ? n.b : n.field;
  return n;
}

// The result archive is named after the folder and unpacked beside the input, so only a
// folder directly beside the input, with a name safe in a shell line, is accepted.
std::string QeOutdirName(const std::string& outdir, const std::string& workFolder) {
  const fs::path folder = fs::path(workFolder).lexically_normal();
  fs::path p = fs::path(outdir).is_absolute() ? fs::path(outdir) : folder / outdir;
  p = p.lexically_normal();
  // Trailing separators leave an empty filename; strip them to compare folder names.
  while (!p.empty() && !p.has_filename()) p = p.parent_path();
  fs::path f = folder;
  while (!f.empty() && !f.has_filename()) f = f.parent_path();
  const std::string name = p.filename().string();
  const bool plain = !outdir.empty() && p.parent_path() == f && !name.empty() && name != "." &&
                     name != ".." && std::all_of(name.begin(), name.end(), [](char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '+' ||
                              c == '-';
                     });
  if (!plain)
    throw RefusedValue("The output folder \"" + outdir +
                       "\" of the input file is not a plain folder name beside the input "
                       "(letters, digits and . _ + - only)");
  return name;
}

FetchPlan PlanFetch(const FetchInputs& in) {
  FetchPlan plan;
  // Temporary copies left by an earlier fetch would otherwise be taken as this one's results.
  plan.staleFiles.assign(std::begin(kTempFiles), std::end(kTempFiles));
  for (const std::string& part : in.remoteDir) {
    const std::string p = PsftpQuote(part, "remote folder");
    plan.batch.push_back("mkdir " + p);
    plan.batch.push_back("cd " + p);
  }
  kindLines(in, plan);
  plan.batch.push_back("quit");
  return plan;
}

std::vector<std::string> RemoteFileBatch(const std::vector<std::string>& remoteDir,
                                         const std::string& name) {
  std::vector<std::string> lines;
  // "." parts are skipped: psftp is already in the login folder.
  for (const std::string& part : remoteDir)
    if (part != ".") lines.push_back("cd " + PsftpQuote(part, "remote folder"));
  lines.push_back("get " + PsftpQuote(name, "remote file") + " " + kRemoteFileCopy);
  return lines;
}

// Moves an earlier result folder aside under the first free number; empty when there is none.
std::string KeepFolder(const std::string& folder) {
  const std::string suffix = model::backupFolderSuffix(folder);
  if (suffix.empty()) return {};
  const std::string kept = folder + suffix;
  std::error_code ec;
  fs::rename(folder, kept, ec);
  if (ec) throw model::FileError(folder, "keep as " + kept, ec.message());
  return kept;
}

std::string KeepAndMakeFolder(const std::string& folder) {
  const std::string kept = KeepFolder(folder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw model::FileError(folder, "make the folder", ec.message());
  return kept;
}

AfterFetch FinishFetch(const FetchInputs& in, const std::string& workFolder) {
  AfterFetch after;
  const fs::path F(workFolder);
  const std::string& g = in.name.g;
  const std::string& b = in.name.b;
  const bool whole = in.name.e.empty();
  auto missing = [&] { after.messages.push_back(g + " does not exist"); };
  switch (in.kind) {
    case FetchKind::Gaussian:
      // A name typed with its own extension was fetched under that name: nothing to copy.
      if (!whole) break;
      // The first of the two fetched copies wins, matching the order they were requested.
      if (fetched(F / "quorva_temp.log")) {
        copyCrlf(F / "quorva_temp.log", F / (g + ".log"));
      } else if (fetched(F / "quorva_temp2.log")) {
        copyCrlf(F / "quorva_temp2.log", F / (g + ".log"));
      } else {
        missing();
        break;
      }
      after.runImport = true;
      break;
    case FetchKind::Gamess:
    case FetchKind::Gmsrun:
    case FetchKind::NWChem: {
      if (!whole) break;
      const fs::path temp =
          F / (in.kind == FetchKind::Gamess ? "quorva_temp.log" : "quorva_temp.out");
      if (!fetched(temp)) {
        missing();
        break;
      }
      copyCrlf(temp, F / (g + ".out"));
      after.runImport = true;
      break;
    }
    case FetchKind::Conflex:
      if (!whole) break;
      for (const char* ending : kConflexCopies) {
        const fs::path temp = F / (std::string("quorva_temp") + ending);
        if (!fetched(temp)) continue;
        copyCrlf(temp, F / (g + ending));
        removeFile(temp);
      }
      after.runImport = true;
      break;
    case FetchKind::Turbomole: {
      const std::string& B = in.currentBase;
      if (fetched(F / "coord")) {
        const fs::path xyz = F / (B + ".xyz");
        removeFile(xyz);
        std::error_code ec;
        fs::rename(F / "coord", xyz, ec);
        if (ec)
          throw model::FileError((F / "coord").string(), "rename to " + xyz.string(), ec.message());
        model::ConvertFileToCrlf(xyz.string());
        after.readStructure = xyz.string();
      }
      for (const char* log : {"job.last", "ridft.log"}) {
        if (!fetched(F / log)) continue;
        model::ConvertFileToCrlf((F / log).string());
        after.editorFiles.push_back((F / log).string());
      }
      break;
    }
    case FetchKind::Gromacs:
      if (fetched(F / (b + ".out"))) model::ConvertFileToCrlf((F / (b + ".out")).string());
      break;
    case FetchKind::Lammps:
      if (fetched(F / (b + ".log"))) model::ConvertFileToCrlf((F / (b + ".log")).string());
      break;
    case FetchKind::QuantumEspresso: {
      const std::string od = QeOutdirName(in.qeOutdir, workFolder);
      const fs::path archive = F / (od + "_after.zip");
      if (!fetched(archive)) {
        after.messages.push_back("ERROR: failed to get " + archive.filename().string() +
                                 " from the remote server.");
        after.prompt = false;
        break;
      }
      const fs::path output = F / od;
      // Only into its own output folder: an entry beside it (the job's script, its input)
      // would replace the job's own files.
      UnzipLimits limits = in.archiveLimits;
      limits.onlyFolder = od;
      // The archive is checked whole before the earlier results are moved aside.
      checkUnzipLimits(listZip(archive), limits, archive.string());
      if (std::string kept = KeepFolder(output.string()); !kept.empty()) after.kept.push_back(kept);
      unzipBelow(archive, output.parent_path(), limits);
      break;
    }
    case FetchKind::GromacsBar:
    case FetchKind::Ermod:
    case FetchKind::Other:
      if (!whole) break;
      if (fetched(F / "quorva_temp.log")) {
        copyCrlf(F / "quorva_temp.log", F / (g + ".log"));
        after.editorFiles.push_back((F / (g + ".log")).string());
        // An index into the default import list: 1 "Edit log", 2 "Edit out"; .out wins.
        after.selectImport = 1;
      }
      if (fetched(F / "quorva_temp.out")) {
        copyCrlf(F / "quorva_temp.out", F / (g + ".out"));
        after.editorFiles.push_back((F / (g + ".out")).string());
        after.selectImport = 2;
      }
      break;
  }
  return after;
}

std::string ReadStCopiedFile(const std::vector<std::string>& statusLines) {
  if (statusLines.empty()) return {};
  std::string rest = statusLines.front();
  std::string first, second;
  model::CutTokenBlank(rest, first);
  model::CutTokenBlank(rest, second);
  // The status file names a file of the work folder only; a path in it is not trusted.
  // The line reads "<name> (copy ...".
  if (second != "(copy" || !plainName(first)) return {};
  return first;
}

}  // namespace remote
