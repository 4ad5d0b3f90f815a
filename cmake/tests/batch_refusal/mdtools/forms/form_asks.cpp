// Writes a batch file after the names were refused or passed.
void TFormAsks::RunClick() {
  platform::refuseBatchPath(folder + "/job.bat");
  fileio::writeFileAtomically(folder + "/job.bat", platform::batchName(input, Quoted) + "\r\n");
}
