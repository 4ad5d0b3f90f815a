ElementTableEntries ElementEntries;
void setUserDecimalSeparator(char separator) { userDecimalSeparator = separator; }
const ElementTexts& ElementSymbol = ElementEntries.symbol;
