#include "analysis/orbitals/punch_cubes.h"

#include <system_error>

#include "fileio/atomic_file.h"
#include "model/file_reader.h"
#include "model/paths.h"
#include "platform/batch_interpreter.h"
#include "platform/batch_name.h"

namespace orbitals {

namespace {

// scubecon ships with the FMO utilities, beside the GAMESS program.
std::filesystem::path scubeconPath(const std::string& gamessProgram) {
  return std::filesystem::path(model::ExtractFilePath(gamessProgram)) / "Utilities" / "fmo" /
         "fmocube" / "scubecon.exe";
}

void convertScube(const std::filesystem::path& folder, const std::string& gamessProgram,
                  const std::string& block, const std::string& cube) {
  using platform::BatchQuoting;
  const std::filesystem::path program = scubeconPath(gamessProgram);
  // The program path is quoted for its blanks; our own file names go in escaped for cmd.
  const std::string line = "\"" + platform::batchName(program.string(), BatchQuoting::Quoted) +
                           "\" < " + platform::batchName(block, BatchQuoting::Unquoted) + " > " +
                           platform::batchName(cube, BatchQuoting::Unquoted);
  const std::filesystem::path batch = folder / "quorva_temp.bat";
  fileio::writeFileAtomically(batch.string(), line + "\r\n");
  platform::BatchOptions options;
  options.workDir = folder;
  (void)platform::runBatchFile(batch, {}, options);
  std::error_code ignored;
  std::filesystem::remove(batch, ignored);
}

}  // namespace

std::vector<std::string> pun2cube(const std::string& punchFile, const std::string& cubeFile,
                                  const std::filesystem::path& folder,
                                  const std::string& gamessProgram) {
  // The cubes' names and scubecon's path go into its batch line (the folder it runs in only
  // relatively): one it cannot hold stops the split before the first cube is written.
  if (std::filesystem::path(cubeFile).filename().string().find('\\') != std::string::npos)
    platform::refuseBatchPath(cubeFile);
  platform::refuseBatchPath(scubeconPath(gamessProgram).string());
  std::string base, extension;
  model::SplitBaseExt(model::ExtractFileName(cubeFile), base, extension);
  model::TFileReader in(punchFile);
  std::vector<std::string> cubes;
  int i = 0;
  std::string line;
  bool pending = in.line_input(line);
  while (pending) {
    // A punch file holds one $CUBE or $SCUBE group for each cube asked for.
    const bool scube = line.find("$SCUBE") != std::string::npos;
    if (!scube && line.find("$CUBE") == std::string::npos) {
      pending = in.line_input(line);
      continue;
    }
    // $SCUBE holds a sparse cube, which scubecon turns into a plain one.
    if (scube) extension = "scube";
    ++i;
    // The first cube keeps the name asked for; the others are numbered from 2.
    const std::string stem = i == 1 ? base : base + "_" + std::to_string(i);
    const std::string block = stem + "." + extension;
    const std::string cube = stem + ".cube";
    std::string text;
    while ((pending = in.line_input(line)) && line.find("$END") == std::string::npos)
      text += line + "\r\n";
    // Step past the $END line.
    if (pending) pending = in.line_input(line);
    fileio::writeFileAtomically((folder / block).string(), text);
    if (extension == "scube") convertScube(folder, gamessProgram, block, cube);
    cubes.push_back(cube);
  }
  return cubes;
}

}  // namespace orbitals
