// Reads the selected content of an item as a typed value (truth value,
// integer, floating-point number or text), reads the comparison value the
// same way, and tells whether a condition holds between them. Shared by the
// text pipeline and the item editor's "Try" button; keeps no state.
#pragma once

#include <wx/string.h>

// dataType and condition take the values of an item's `DataType` (0 Boolean,
// 1 IntegerDot, 2 IntegerColon, 3 FloatDotColon, 4 FloatColonDot, 5 String)
// and `CompareCondition` (0 Equal, 1 NotEqual, 2 Above: value greater than
// the comparison value, 3 Below).
// True when the comparison was made and holds. error is cleared first and
// set when a precondition or a conversion fails; result is the value after
// clean-up and separator processing, set on every run that passes the
// preconditions. Without updates, numbers and texts are read but not
// compared (false); truth values are always compared. The overload without
// debugLog reads "/Misc/DebugContentFilter".
bool EvaluateInterpreter(const wxString& content, bool updates, const wxString& compare, int dataType,
                         int condition, wxString& result, wxString& error);
bool EvaluateInterpreter(const wxString& content, bool updates, const wxString& compare, int dataType,
                         int condition, wxString& result, wxString& error, bool debugLog);

// The separator processing of the floating-point types: the thousands
// separator of the type is removed, then its decimal mark becomes ".". The
// numbers are read and written in that form whatever the locale: only the
// separators the type names count.
wxString ProcessFloatSeparators(const wxString& text, int dataType);

// How the data type reads the separators of a number, the same for the
// selected content and the comparison value: the integer types drop their
// thousands separator, the floating-point types as ProcessFloatSeparators;
// truth values and texts stay as they are.
wxString ApplyTypeSeparators(const wxString& text, int dataType);

// The result text the interpreter would store for the content: cleaned up
// (blanks removed but for texts) and read by the type's separators. For a
// check that has nothing to compare with yet, so that every stored result
// has the interpreter's own form.
wxString InterpreterResultText(const wxString& content, int dataType);

// A result text the interpreter stored, written back in the data type's own
// notation so that it reads as the same number: the stored form has no
// thousands separator, so its one separator is the decimal mark, "." as
// stored now or "," as stored by versions that followed a decimal-comma
// locale; it becomes the type's decimal mark. A text with more than one
// separator was stored before results had that form (the page's own
// notation) and stays as it is. Trimmed.
wxString StoredResultAsComparison(const wxString& stored, int dataType);

// How a text reads as a truth value: false for "0" and, in any case, for
// FALSE, NO, OFF, OFFLINE and DISABLED; true for everything else.
bool ReadTruthValue(const wxString& text);
