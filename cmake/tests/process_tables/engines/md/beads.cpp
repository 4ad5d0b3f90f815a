void beads(BeadRow& row) {
  // Read from ElementEntries here would be flagged.
  model::ElementEntries.rgb[1][201] = 255;
  row.ElementEntries = 1;
  const char* key = "ProgramNumberFormat";
  ProgramNumberFormat.decimal = ',';
}
