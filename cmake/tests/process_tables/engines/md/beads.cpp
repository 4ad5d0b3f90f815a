void beads(BeadRow& row) {
  // A comment may name ElementEntries.
  model::ElementEntries.rgb[1][201] = 255;
  row.ElementEntries = 1;
  const char* key = "ProgramNumberFormat";
  ProgramNumberFormat.decimal = ',';
  model::setUserDecimalSeparator(',');
}
