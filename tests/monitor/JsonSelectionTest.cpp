// JSON selection by pointer and by JSONPath: the value texts, the error
// texts, and the debug lines.
#include <clocale>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "JsonSelection.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "SettingsLogTest.h"

namespace
{

// Adds the debug switch to the inherited fixture. The tests here reach the configuration through
// its settings member and the captured log lines through its log member.
class JsonSelectionTest : public SettingsLogTest
{
protected:
    // Turns on the setting that makes SelectByJson log its matches. It is written straight to the
    // configuration in the middle of a test, and DebugLines expects the very next call to obey it.
    void EnableDebug() { settings->Config()->Write("/Misc/DebugContentFilter", true); }
};

// Expected whenever a pointer leads nowhere, and also when either kind of expression finds an
// empty string. An empty value therefore counts as a failure, not as a result of length zero.
const char* const kJsonEmpty = "JSON/XPath: Error obtaining result / match: Result is empty.";
// JSONPath only: the expression is valid but selects nothing. A pointer that finds nothing gives
// kJsonEmpty instead.
const char* const kJsonNoMatch =
    "JSON/XPath expression is not applicable for selected content (no matches found).";

// One selection and its outcome. Expected has two meanings, chosen by ok, so a row that changes
// from success to failure needs both fields changed.
struct Row
{
    // Printed with each failed expectation, since all rows of a table share the same source lines.
    const char* comment;
    const char* content; // UTF-8
    const char* expression;
    const char* expected; // the result text, or the error text when it fails
    bool ok;
};

// Runs each row through SelectByJson, reading every expression as a JSON Pointer when pointer is
// true and as JSONPath otherwise. The checks are EXPECT, so one bad row does not hide those after
// it.
void RunRows(bool pointer, std::initializer_list<Row> rows)
{
    for (const Row& r : rows)
    {
        // The result starts out filled so that the check for an empty result after a failure
        // proves that SelectByJson cleared it. With an empty start, a call that never touched it
        // would pass too.
        wxString result = "stale", error;
        const bool ok = SelectByJson(wxString::FromUTF8(r.content), wxString::FromUTF8(r.expression), pointer,
                                     result, error);
        EXPECT_EQ(r.ok, ok) << r.comment << ": " << error.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(r.expected), ok ? result : error)
            << r.comment << "\n expected " << r.expected << "\n actual   "
            << (ok ? result : error).utf8_str();
        if (!ok)
        {
            EXPECT_TRUE(result.empty()) << r.comment;
        }
    }
}

} // namespace

TEST_F(JsonSelectionTest, PointerValueTexts)
{
    // In a pointer ~1 stands for a slash and ~0 for a tilde, so /a~1b/m~0n walks to member a/b and
    // then m~n. The empty pointer names the whole document. The failing rows all give the same
    // text, whether the pointer is malformed (no leading slash, ~2) or merely finds nothing; /a/-
    // names the place after the last element, which never holds a value.
    RunRows(true, {
                      {"a string without quotes", R"({"a": "x"})", "/a", "x", true},
                      {"a number", R"({"a": 5})", "/a", "5", true},
                      {"null", R"({"a": null})", "/a", "null", true},
                      {"false", R"({"a": false})", "/a", "false", true},
                      {"compact array", R"({"a": [1, 2]})", "/a", "[1,2]", true},
                      {"members in key order", R"({"a": {"c": 1, "b": 2}})", "/a", R"({"b":2,"c":1})", true},
                      {"a fraction", R"({"a": 12.50})", "/a", "12.5", true},
                      {"a whole float keeps its point", R"({"a": 3.0})", "/a", "3.0", true},
                      {"array index", R"({"books": [{"price": 8.95}, {"price": 12.99}]})", "/books/1/price",
                       "12.99", true},
                      {"escaped names", R"({"a/b": {"m~n": "y"}})", "/a~1b/m~0n", "y", true},
                      {"the whole document", R"({"a": 1})", "", R"({"a":1})", true},
                      {"non-ASCII text", "{\"a\": \"caf\\u00e9 \xe2\x82\xac\"}", "/a",
                       "caf\xc3\xa9 \xe2\x82\xac", true},
                      {"escapes inside a string value", R"({"a": "line\nnext \"q\""})", "/a",
                       "line\nnext \"q\"", true},
                      {"quotes kept in nested strings", R"({"a": ["x"]})", "/a", R"(["x"])", true},
                      {"empty string", R"({"a": ""})", "/a", kJsonEmpty, false},
                      {"missing member", R"({"a": 1})", "/z", kJsonEmpty, false},
                      {"no leading slash", R"({"a": 1})", "a", kJsonEmpty, false},
                      {"bad escape", R"({"a": 1})", "/a~2", kJsonEmpty, false},
                      {"index past the end", R"({"a": [1]})", "/a/1", kJsonEmpty, false},
                      {"index with a leading zero", R"({"a": [1, 2]})", "/a/01", kJsonEmpty, false},
                      {"the append position", R"({"a": [1]})", "/a/-", kJsonEmpty, false},
                      {"not a number on an array", R"({"a": [1]})", "/a/x", kJsonEmpty, false},
                      {"below a scalar", R"({"a": 1})", "/a/b", kJsonEmpty, false},
                  });
}

TEST_F(JsonSelectionTest, JsonPathSelection)
{
    // JSONPath must select exactly one value: none and several are separate errors, and the second
    // states the count. A number after a dot works as an array index, so $.books.1.price reads
    // 12.99 from the second book. Offsets in syntax errors count from zero: in $[?size(@) == 1]
    // the name size starts at 3, and $.a[ ends at 4.
    RunRows(false,
            {
                {"one match", R"({"a": [7]})", "$.a[*]", "7", true},
                {"no match", R"({"a": []})", "$.a[*]", kJsonNoMatch, false},
                {"two matches", R"({"a": [1, 2]})", "$.a[*]",
                 "JSON/XPath expression is valid but has multiple (2) matches for selected content (instead "
                 "of exactly "
                 "one).",
                 false},
                {"numeric dot segment", R"({"books": [{"price": 8.95}, {"price": 12.99}]})",
                 "$.books.1.price", "12.99", true},
                {"filter", R"({"items": [{"id": 1, "state": "open"}, {"id": 2, "state": "done"}]})",
                 "$.items[?@.state == 'done'].id", "2", true},
                {"object value", R"({"a": {"z": 1, "y": [true, null]}})", "$.a", R"({"y":[true,null],"z":1})",
                 true},
                {"empty string value", R"({"a": ""})", "$.a", kJsonEmpty, false},
                {"non-ASCII name and value", "{\"pr\xc3\xa9is\": \"12 \xe2\x82\xac\"}", "$['pr\xc3\xa9is']",
                 "12 \xe2\x82\xac", true},
                {"syntax error", R"({"a": 1})", "$.a[",
                 "JSON/XPath: Error obtaining result / match: Category: zelvanor/jsonpath, code: 2, message: "
                 "Expected a "
                 "selector (name, index, slice, '*' or filter) but found end of expression at offset 4.",
                 false},
                {"unknown function", R"({"a": 1})", "$[?size(@) == 1]",
                 "JSON/XPath: Error obtaining result / match: Category: zelvanor/jsonpath, code: 5, message: "
                 "Unknown "
                 "function 'size' at offset 3.",
                 false},
                {"a pointer is no JSONPath", R"({"a": 1})", "/a",
                 "JSON/XPath: Error obtaining result / match: Category: zelvanor/jsonpath, code: 1, message: "
                 "Expected "
                 "'$' at offset 0.",
                 false},
            });
}

TEST_F(JsonSelectionTest, ParseErrorsNameCategoryCodeAndMessage)
{
    // The text after "message:" is the JSON library's own wording without its bracketed exception
    // prefix, so a library update that rewords it breaks these rows. Columns count from one: in
    // {"a": 1} x the stray x is the tenth character. 1e999 is well-formed JSON but too large for a
    // double, hence the different code.
    RunRows(
        true,
        {
            {"an HTML page", "<html><body>x</body></html>", "/a",
             "JSON/XPath: Error parsing JSON: Category: nlohmann/json, code: 101, message: parse error at "
             "line 1, "
             "column 1: syntax error while parsing value - invalid literal; last read: '<'.",
             false},
            {"empty content", "", "/a",
             "JSON/XPath: Error parsing JSON: Category: nlohmann/json, code: 101, message: parse error at "
             "line 1, "
             "column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
             "literal.",
             false},
            {"trailing text", R"({"a": 1} x)", "/a",
             "JSON/XPath: Error parsing JSON: Category: nlohmann/json, code: 101, message: parse error at "
             "line 1, "
             "column 10: syntax error while parsing value - invalid literal; last read: '1} x'; expected end "
             "of "
             "input.",
             false},
            {"number too large", R"({"a": 1e999})", "/a",
             "JSON/XPath: Error parsing JSON: Category: nlohmann/json, code: 406, message: number overflow "
             "parsing "
             "'1e999'.",
             false},
        });

    // Nesting beyond the limit is refused before parsing; within it all works.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    wxString result, error;
    // The reported byte counts from zero: brackets 0 to 1023 open the 1024 permitted levels, and
    // the one at byte 1024 is the first too many.
    EXPECT_FALSE(SelectByJson(deep, "/0", true, result, error));
    EXPECT_EQ("JSON/XPath: Error parsing JSON: Category: zelvanor/json, code: 1, message: arrays and objects "
              "nested "
              "deeper than 1024 levels at byte 1024.",
              error);
    // Exactly as many arrays as the limit allows, around a string that itself holds two opening
    // brackets. Counting those two would put the depth over the limit.
    const std::string limit =
        std::string(kMaxJsonNesting, '[') + "\"[{\"" + std::string(kMaxJsonNesting, ']');
    ASSERT_TRUE(SelectByJson(limit, "/0", true, result, error)) << error; // brackets in strings do not count
    // /0 steps into the outermost array and so drops one pair of brackets. What remains is
    // kMaxJsonNesting - 1 pairs plus the four characters of the quoted string.
    EXPECT_EQ(2 * (kMaxJsonNesting - 1) + 4, result.length());
}

// Text crosses into the library as UTF-8 also under the C locale.
TEST_F(JsonSelectionTest, NonAsciiUnderTheCLocale)
{
    // Copied because the pointer setlocale returns may be overwritten by the next call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    wxString result, error;
    // The literals are split after \xa4 because the d that follows is a hex digit and would be
    // read as part of the escape.
    const bool ok = SelectByJson(wxString::FromUTF8("{\"st\xc3\xa4"
                                                    "dte\": [\"Z\xc3\xbcrich\"]}"),
                                 wxString::FromUTF8("$.st\xc3\xa4"
                                                    "dte[0]"),
                                 false, result, error);
    // Restored before the assertion, since a failing ASSERT_TRUE leaves the test at once and would
    // keep the C locale for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(wxString::FromUTF8("Z\xc3\xbcrich"), result);
}

TEST_F(JsonSelectionTest, DebugLines)
{
    wxString result, error;
    // Two matches and then a single one: both kinds of call that write debug lines once the
    // setting is on.
    EXPECT_FALSE(SelectByJson(R"({"a": [1, 2]})", "$.a[*]", false, result, error));
    ASSERT_TRUE(SelectByJson(R"({"a": "x"})", "/a", true, result, error));
    EXPECT_TRUE(log->Entries().empty()); // nothing without the setting

    EnableDebug();
    // The selection fails for having two matches, yet each is logged with its number and the
    // total, objects as compact JSON.
    EXPECT_FALSE(SelectByJson(R"({"a": [1, {"b": 2}]})", "$.a[*]", false, result, error));
    ASSERT_TRUE(log->Contains("JSON/XPath #1/2: '1'"));
    ASSERT_TRUE(log->Contains("JSON/XPath #2/2: '{\"b\":2}'"));
    // Debug lines must come at the default level and as result details, whatever their text.
    for (const CapturedLog& entry : log->Entries())
    {
        EXPECT_EQ(LOG_LEVEL_DEFAULT, entry.level);
        EXPECT_EQ(LOG_MSG_TYPE_RESULT_DETAILS, entry.kind);
    }

    // Emptied so that the lines looked for next can only come from the calls below.
    log->Clear();
    ASSERT_TRUE(SelectByJson(R"({"a": "x"})", "/a", true, result, error));
    // A single match is logged in another form, with the expression beside the value; pointers and
    // JSONPath share it.
    EXPECT_TRUE(log->Contains("JSON/XPath: [path: '/a'][value: 'x']"));
    ASSERT_TRUE(SelectByJson(R"({"b": [5]})", "$.b[0]", false, result, error));
    EXPECT_TRUE(log->Contains("JSON/XPath: [path: '$.b[0]'][value: '5']"));
    EXPECT_EQ(LOG_MSG_TYPE_RESULT_DETAILS, log->Entries().back().kind);

    // No match and errors log nothing.
    log->Clear();
    // The setting is still on here, so the silence comes from the outcome: an empty selection,
    // then content that does not parse.
    EXPECT_FALSE(SelectByJson(R"({"a": []})", "$.a[*]", false, result, error));
    EXPECT_FALSE(SelectByJson("oops", "/a", true, result, error));
    EXPECT_TRUE(log->Entries().empty());
}
