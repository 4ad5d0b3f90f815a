namespace model {
extern ElementTableEntries ElementEntries;
extern NumberFormat ProgramNumberFormat;
void setUserDecimalSeparator(char separator);
}  // namespace model
