// Writes a batch file whose line names the job's input, asking nobody whether it can.
void TFormWrites::RunClick() {
  const std::string bat = folder + "/job.bat";
  fileio::writeFileAtomically(bat, "\"" + program + "\" " + input + "\r\n");
}
