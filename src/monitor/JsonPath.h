// JSONPath queries (RFC 9535) over documents parsed by nlohmann-json.
//
// Besides the standard the evaluator accepts a numeric member name after a
// dot as an index into an array ($.books.1.price selects the price of the
// second book); on an object it still selects the member of that name.
//
// The query text is untrusted (it comes from item settings and the results
// run over downloaded documents), so the parser limits nesting, evaluation
// walks documents without recursion and stops at a work limit, and nothing
// throws out of JsonPathQuery except std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Numeric codes of the evaluator's errors; their category is
// JsonPathErrorCategory().
enum JsonPathErrc
{
    JSONPATH_OK = 0,
    JSONPATH_SYNTAX = 1,           // an unexpected character
    JSONPATH_UNEXPECTED_END = 2,   // the text ends inside the expression
    JSONPATH_BAD_STRING = 3,       // a bad escape or character in a string literal
    JSONPATH_BAD_NUMBER = 4,       // a malformed or out-of-range integer or number
    JSONPATH_UNKNOWN_FUNCTION = 5, // a function name that does not exist
    JSONPATH_TYPE_ERROR = 6,       // a query, literal or function where its type does not fit
    JSONPATH_TOO_DEEP = 7,         // brackets, parentheses and calls nested beyond the limit
    JSONPATH_BAD_UTF8 = 8,         // the query text is not valid UTF-8
    JSONPATH_TOO_COSTLY = 9,       // evaluation stopped at the work limit
};

struct JsonPathError
{
    int code = JSONPATH_OK;
    size_t offset = 0;   // byte offset of the offending spot in the query text
    std::string message; // readable; a syntax error ends with " at offset N"
};

struct JsonPathResult
{
    bool ok = false;
    // All matches in document order, duplicates kept; they point into the
    // queried document.
    std::vector<const nlohmann::json*> values;
    JsonPathError error; // set when !ok
};

// The category name reported with the evaluator's errors: "zelvanor/jsonpath".
const char* JsonPathErrorCategory();

// Nesting limit of brackets, parentheses and function calls in a query.
constexpr int kJsonPathMaxNesting = 64;

JsonPathResult JsonPathQuery(const nlohmann::json& doc, const std::string& path);
