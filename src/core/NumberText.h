// Numbers as the user reads them, in the program's language: the decimal
// separator of the selected catalogue, whatever locale the system has (a
// desktop set up in English often lacks the German locale, and the program
// itself keeps the C locale for the files it writes). Numbers written for a
// reader other than a person (CSV, settings, history) keep the C format.
#pragma once

#include <wx/string.h>

// "." in the program's built-in English, else the catalogue's translation of
// the decimal separator ("," in German).
wxString DecimalSeparator();

// The value with exactly `decimals` decimals and the language's separator
// ("1234.50" in English, "1234,50" in German); no grouping of thousands.
wxString FormatDecimal(double value, int decimals);

// The same with a decimal point in every language and locale, for files that
// a program reads.
wxString FormatPointDecimal(double value, int decimals);
