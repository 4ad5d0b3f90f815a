ElementTableEntries ElementEntries;
const ElementTexts& ElementSymbol = ElementEntries.symbol;
