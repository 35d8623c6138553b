// Compares records field by field: a record type is described once as a
// list of named fields, each shown as text, so that a difference names the
// field and both values. Window tests use it for round trips: a record is
// loaded into a window, confirmed, read back and compared with the original.
//
//   const RecordFields<Query> fields = {Field("text", &Query::text), ...};
//   ExpectRoundTrips<Query>(cases, [](const Query& q) { ... return readBack; }, fields);
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/string.h>

template <class Record> struct RecordField
{
    std::string name;
    std::function<std::string(const Record&)> show;
};

template <class Record> using RecordFields = std::vector<RecordField<Record>>;

inline std::string ShowField(const wxString& value)
{
    return "\"" + std::string(value.utf8_str()) + "\"";
}
inline std::string ShowField(const wxArrayString& value)
{
    std::string text = "[";
    for (size_t i = 0; i < value.size(); ++i)
        text += (i > 0 ? ", " : "") + ShowField(value[i]);
    return text + "]";
}
inline std::string ShowField(const wxDateTime& value)
{
    return value.IsValid() ? std::string(value.FormatISOCombined(' ').utf8_str()) : "invalid date";
}
inline std::string ShowField(const wxColour& value)
{
    return value.IsOk() ? std::string(value.GetAsString(wxC2S_HTML_SYNTAX).utf8_str()) : "no colour";
}
template <class T> std::string ShowField(const T& value)
{
    static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "add a ShowField for this type");
    std::ostringstream text;
    if constexpr (std::is_enum<T>::value)
        text << static_cast<long long>(value);
    else if constexpr (std::is_same<T, bool>::value)
        text << (value ? "true" : "false");
    else
        text << +value;
    return text.str();
}

// A field that is a data member.
template <class Record, class T> RecordField<Record> Field(const std::string& name, T Record::*member)
{
    return {name, [member](const Record& record) { return ShowField(record.*member); }};
}

// A field read through a function (an accessor, an element of an array).
template <class Record, class Get> RecordField<Record> FieldOf(const std::string& name, Get get)
{
    return {name, [get](const Record& record) { return ShowField(get(record)); }};
}

template <class Record>
void ExpectSameFields(const Record& expected, const Record& actual, const RecordFields<Record>& fields)
{
    for (const RecordField<Record>& field : fields)
        EXPECT_EQ(field.show(expected), field.show(actual)) << "field " << field.name;
}

// Each record, passed through the window by throughWindow, comes back equal
// field by field.
template <class Record>
void ExpectRoundTrips(const std::vector<Record>& records,
                      const std::function<Record(const Record&)>& throughWindow,
                      const RecordFields<Record>& fields)
{
    for (size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE("record " + std::to_string(i));
        ExpectSameFields(records[i], throughWindow(records[i]), fields);
    }
}
