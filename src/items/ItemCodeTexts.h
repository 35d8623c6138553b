// The fixed English texts of the codes stored in an item (results, ping
// results, data types, conditions, triggers), as the item list file, the CSV
// export and the command placeholders write them. Texts are read trimmed and
// compared exactly, case included; anything unknown gives a fixed value.
#pragma once

#include <wx/string.h>

wxString ResultToText(int result);          // unknown value: "Unknown state"
int TextToResult(const wxString& text);     // unknown text: 0; also "Binary content"
wxString PingResultToText(int result);      // unknown value: "Unknown"
int TextToPingResult(const wxString& text); // unknown text: -1
wxString DataTypeToText(int type);          // unknown value: "FloatColonDot"
int TextToDataType(const wxString& text);   // unknown text: 4; also "Integer", "Float"
wxString ConditionToText(int condition);    // unknown value: "Below"
int TextToCondition(const wxString& text);  // unknown text: 3
wxString TriggerToText(int trigger);        // "0" to "8"; unknown value: "0"
int TextToTrigger(const wxString& text);    // unknown text: 0

// The result texts as a person reads them (windows, logs, reports): the
// texts above in the program's language.
wxString ResultToShownText(int result);
wxString PingResultToShownText(int result);
