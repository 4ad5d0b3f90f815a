namespace model {
extern ElementTableEntries ElementEntries;
extern NumberFormat ProgramNumberFormat;
}  // namespace model
