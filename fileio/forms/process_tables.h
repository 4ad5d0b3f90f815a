// The writable names of the process's two tables that every parser reads: the element table
// and the number format (with the user's decimal separator). Headless code reads them through the
// read-only views of model/element_table.h and model/number_text.h; what fills and changes them is
// on the window's side: the settings loader (applySettings), the main window's start and its colour
// and radius menus, a console program's main, and the tests that set up entries of their own.
#pragma once

#include "model/element_table.h"
#include "model/number_text.h"

namespace model {

// The entries behind ElementSymbol, ElementMass, ..., nel and nelatoms.
extern ElementTableEntries ElementEntries;
// The separators behind DecimalSeparator and ThousandSeparator.
extern NumberFormat ProgramNumberFormat;
// Overrides the decimal separator of the user's locale that IsDecimalComma asks of the
// environment (defined beside it in model/number_text.cpp).
void setUserDecimalSeparator(char separator);

}  // namespace model
