// JSONPath evaluator: one table per selector kind, the examples of the
// standard's text, the type rules, syntax errors with their positions, and
// inputs built to exhaust stack or time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "IRegexp.h"
#include "JsonPath.h"

using nlohmann::json;

namespace
{

// One row of a RunCases table. The expected text is parsed as JSON before the comparison, so its
// spacing and the order of object members do not matter, while the order and repetition of matches
// do.
struct Case
{
    const char* path;
    const char* expected; // the matches as a JSON array, in order
};

// Runs every case against the document; a failure shows path, expected and actual.
void RunCases(const char* docText, std::initializer_list<Case> cases)
{
    // Owns the values that the query results point to, so it has to live until the last case has
    // been compared.
    const json doc = json::parse(docText);
    for (const Case& c : cases)
    {
        const JsonPathResult r = JsonPathQuery(doc, c.path);
        if (!r.ok)
        {
            // Recorded as a non-fatal failure and skipped, so that one rejected path does not hide
            // the outcome of the cases after it.
            ADD_FAILURE() << "path " << c.path << ": unexpected error " << r.error.message;
            continue;
        }
        json actual = json::array();
        // The result holds pointers into the document. They are copied into one array here, so
        // that a single comparison covers values, order and duplicates.
        for (const json* v : r.values)
            actual.push_back(*v);
        EXPECT_EQ(json::parse(c.expected), actual)
            << "path " << c.path << "\n expected " << c.expected << "\n actual   " << actual.dump();
    }
}

// A raw string, so the JSON keeps its own quotes and needs no C++ escapes. Only two of the books
// have an isbn, which is what the existence filter relies on.
const char* const kBookstore = R"({ "store": {
    "book": [
      { "category": "reference", "author": "Nigel Rees", "title": "Sayings of the Century", "price": 8.95 },
      { "category": "fiction", "author": "Evelyn Waugh", "title": "Sword of Honour", "price": 12.99 },
      { "category": "fiction", "author": "Herman Melville", "title": "Moby Dick", "isbn": "0-553-21311-3", "price": 8.99 },
      { "category": "fiction", "author": "J. R. R. Tolkien", "title": "The Lord of the Rings", "isbn": "0-395-19395-8", "price": 22.99 }
    ],
    "bicycle": { "color": "red", "price": 399 }
  } })";

} // namespace

// The overview examples of the standard, on its bookstore document.
TEST(JsonPath, StandardBookstoreExamples)
{
    // Parsed separately from the copy inside RunCases: the address checks further down only hold
    // if the query runs on this very object.
    const json doc = json::parse(kBookstore);
    const json& books = doc["store"]["book"];
    RunCases(kBookstore,
             {
                 {"$.store.book[*].author",
                  R"(["Nigel Rees","Evelyn Waugh","Herman Melville","J. R. R. Tolkien"])"},
                 {"$..author", R"(["Nigel Rees","Evelyn Waugh","Herman Melville","J. R. R. Tolkien"])"},
                 {"$.store..price", "[399, 8.95, 12.99, 8.99, 22.99]"}, // members in key order: bicycle first
                 {"$..book[2].author", R"(["Herman Melville"])"},
                 {"$..book[2].publisher", "[]"},
                 {"$..book[-1].title", R"(["The Lord of the Rings"])"},
                 {"$..book[0,1].title", R"(["Sayings of the Century","Sword of Honour"])"},
                 {"$..book[:2].title", R"(["Sayings of the Century","Sword of Honour"])"},
                 {"$..book[?@.isbn].title", R"(["Moby Dick","The Lord of the Rings"])"},
                 {"$..book[?@.price<10].title", R"(["Sayings of the Century","Moby Dick"])"},
             });
    const JsonPathResult store = JsonPathQuery(doc, "$.store.*");
    ASSERT_TRUE(store.ok);
    // A fatal check, because the two lines below index into the vector.
    ASSERT_EQ(2u, store.values.size());
    EXPECT_EQ(&doc["store"]["bicycle"], store.values[0]); // results point into the document
    EXPECT_EQ(&books, store.values[1]);

    const JsonPathResult all = JsonPathQuery(doc, "$..*");
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(27u, all.values.size()); // store, bicycle, 2 of bicycle, book, 4 books, 19 book members
}

TEST(JsonPath, RootAndNameSelectors)
{
    RunCases(R"({"o": {"j j": {"k.k": 3}}, "'": {"@": 2}, "k": "v", "caf\u00e9": 1, "a\"b": 5, "": 6})",
             {
                 {"$.o['j j']", R"([{"k.k": 3}])"},
                 {"$.o['j j']['k.k']", "[3]"},
                 {R"($.o["j j"]["k.k"])", "[3]"},
                 {R"($["'"]["@"])", "[2]"},
                 {"$.k", R"(["v"])"},
                 {"$['caf\\u00e9']", "[1]"}, // escaped non-ASCII name
                 {"$.caf\xc3\xa9", "[1]"},   // non-ASCII shorthand name
                 {R"($["a\"b"])", "[5]"},    // escaped quote
                 {R"($['a"b'])", "[5]"},     // the other quote needs no escape
                 {"$['']", "[6]"},           // empty name
                 {"$.missing", "[]"},
                 {"$.k.deeper", "[]"}, // name on a string
             });
}

TEST(JsonPath, WhitespaceBetweenSegments)
{
    // Blanks and tabs are accepted between segments and inside brackets. Those before or after the
    // whole path, or behind a dot, are errors, as the syntax error table shows.
    RunCases(R"({"a": {"b": [1, 2]}})", {
                                            {"$ .a [\"b\"]\t[ 0 , 1 ]", "[1, 2]"},
                                            {"$[ ?@ ]", R"([{"b": [1, 2]}])"},
                                        });
}

TEST(JsonPath, WildcardSelector)
{
    // Object members come in key order, not in the order written: "a" precedes "o" here. A
    // wildcard listed twice yields the whole set twice, and on a string it selects nothing rather
    // than failing.
    RunCases(R"({"o": {"j": 1, "k": 2}, "a": [5, 3], "s": "str"})",
             {
                 {"$[*]", R"([[5, 3], {"j": 1, "k": 2}, "str"])"},
                 {"$.o[*]", "[1, 2]"},
                 {"$.o[*, *]", "[1, 2, 1, 2]"},
                 {"$.a[*]", "[5, 3]"},
                 {"$.a.*", "[5, 3]"},
                 {"$.s[*]", "[]"},
             });
}

TEST(JsonPath, IndexSelector)
{
    // A negative index counts from the end: with two elements, -2 becomes 0 and selects "a", while
    // -3 becomes -1 and selects nothing. The two very large indices must be taken as merely out of
    // range, without wrapping round to an existing element.
    RunCases(R"(["a", "b"])", {
                                  {"$[1]", R"(["b"])"},
                                  {"$[-2]", R"(["a"])"},
                                  {"$[0]", R"(["a"])"},
                                  {"$[2]", "[]"},
                                  {"$[-3]", "[]"},
                                  {"$[9007199254740991]", "[]"},
                                  {"$[-9007199254740991]", "[]"},
                              });
    RunCases(R"({"0": "zero"})", {{"$[0]", "[]"}}); // an index never selects an object member
}

TEST(JsonPath, NumericDotSegment)
{
    // What a numeric dot segment means depends on the value it meets: on an array it is an index,
    // on an object a member name. So "01" finds the member "01" but no array element. "$..1" shows
    // both in one query: the second book from the array, then "one" from the map.
    RunCases(R"({"books": [{"price": 1}, {"price": 2.5}], "map": {"1": "one", "01": "lead"}})",
             {
                 {"$.books.1.price", "[2.5]"}, // index into an array
                 {"$.books.0", R"([{"price": 1}])"},
                 {"$.books.2", "[]"},
                 {"$.map.1", R"(["one"])"}, // member name on an object
                 {"$.map.01", R"(["lead"])"},
                 {"$.books.01", "[]"}, // not a canonical index
                 {"$..1", R"([{"price": 2.5}, "one"])"},
                 {"$.books[?@.price == $.books.1.price]", R"([{"price": 2.5}])"},
             });
}

TEST(JsonPath, SliceSelector)
{
    // Negative bounds first have the length 7 added: [:-5] ends before index 2 and gives "a" and
    // "b", and -10 becomes -3, which is clamped to 0. With a negative step the walk goes down and
    // the end is still excluded: [5:1:-2] visits 5 and 3, then stops at 1. The huge steps and
    // bounds check that adding them to an index does no harm: [0:7:9007199254740991] takes index 0
    // and is already past the end.
    RunCases(R"(["a", "b", "c", "d", "e", "f", "g"])",
             {
                 {"$[1:3]", R"(["b", "c"])"},
                 {"$[5:]", R"(["f", "g"])"},
                 {"$[1:5:2]", R"(["b", "d"])"},
                 {"$[5:1:-2]", R"(["f", "d"])"},
                 {"$[::-1]", R"(["g", "f", "e", "d", "c", "b", "a"])"},
                 {"$[:]", R"(["a", "b", "c", "d", "e", "f", "g"])"},
                 {"$[::]", R"(["a", "b", "c", "d", "e", "f", "g"])"},
                 {"$[-2:]", R"(["f", "g"])"},
                 {"$[:-5]", R"(["a", "b"])"},
                 {"$[1:5:0]", "[]"}, // step 0 selects nothing
                 {"$[10:20]", "[]"},
                 {"$[-10:2]", R"(["a", "b"])"},
                 {"$[3:1]", "[]"},
                 {"$[0:7:9007199254740991]", R"(["a"])"},
                 {"$[-1:-9007199254740991:-3]", R"(["g", "d", "a"])"},
                 {"$[ 1 : 3 : 1 ]", R"(["b", "c"])"},
             });
    RunCases(R"({"a": 1})", {{"$[0:1]", "[]"}});
}

TEST(JsonPath, ChildSegmentUnions)
{
    // The selectors of one bracket run one after the other over the same array, and their matches
    // are appended in the order written, not in document order.
    RunCases(R"(["a", "b", "c", "d", "e", "f", "g"])", {
                                                           {"$[0, 3]", R"(["a", "d"])"},
                                                           {"$[0:2, 5]", R"(["a", "b", "f"])"},
                                                           {"$[0, 0]", R"(["a", "a"])"}, // no de-duplication
                                                       });
}

TEST(JsonPath, DescendantSegment)
{
    // At each visited value all selectors are applied before the walk goes down into the children.
    // "$..*" therefore lists the two root members first, then the three elements of "a", then what
    // lies inside them, and the members of "o" last. "$..k..*" is empty because both values named
    // "k" are numbers and have no children.
    RunCases(R"({"o": {"j": 1, "k": 2}, "a": [5, 3, [{"j": 4}, {"k": 6}]]})",
             {
                 {"$..j", "[4, 1]"}, // a sorts before o
                 {"$..[0]", R"([5, {"j": 4}])"},
                 {"$..o", R"([{"j": 1, "k": 2}])"},
                 {"$.o..[*, *]", "[1, 2, 1, 2]"},
                 {"$.a..[0, 1]", R"([5, 3, {"j": 4}, {"k": 6}])"},
                 {"$..*", R"([[5, 3, [{"j": 4}, {"k": 6}]], {"j": 1, "k": 2}, 5, 3, [{"j": 4}, {"k": 6}],
                              {"j": 4}, {"k": 6}, 4, 6, 1, 2])"},
                 {"$..[*]", R"([[5, 3, [{"j": 4}, {"k": 6}]], {"j": 1, "k": 2}, 5, 3, [{"j": 4}, {"k": 6}],
                                {"j": 4}, {"k": 6}, 4, 6, 1, 2])"},
                 {"$..k..*", "[]"},
             });
}

TEST(JsonPath, NullSemantics)
{
    // A null is a value like others: it is selected, it passes an existence test and it equals
    // null. A missing member is no value at all, so "@.d==null" is false for the empty object.
    // Looking inside a null gives no match and no error.
    RunCases(R"({"a": null, "b": [null], "c": [{}], "null": 1})", {
                                                                      {"$.a", "[null]"},
                                                                      {"$.a[0]", "[]"},
                                                                      {"$.a.d", "[]"},
                                                                      {"$.b[0]", "[null]"},
                                                                      {"$.b[*]", "[null]"},
                                                                      {"$.b[?@]", "[null]"},
                                                                      {"$.b[?@==null]", "[null]"},
                                                                      {"$.c[?@.d==null]", "[]"},
                                                                      {"$.null", "[1]"},
                                                                  });
}

TEST(JsonPath, FilterSelector)
{
    // A bare query in a filter asks whether it selects anything, so {"b": {}} passes "?@.b". A
    // comparison between unlike types is false, not an error, which is why "!(@ > 2)" also lets
    // the four objects through. In "@.b == $.x" both sides are missing for the six numbers, and
    // nothing equals nothing, so exactly those are selected.
    RunCases(R"({"a": [3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}],
                 "o": {"p": 1, "q": 2, "r": 3, "s": 5, "t": {"u": 6}},
                 "e": "f"})",
             {
                 {"$.a[?@.b == 'kilo']", R"([{"b": "kilo"}])"},
                 {"$.a[?(@.b == 'kilo')]", R"([{"b": "kilo"}])"},
                 {"$.a[?@>3.5]", "[5, 4, 6]"},
                 {"$.a[?@.b]", R"([{"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}])"},
                 {"$[?@.*]", R"([[3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}],
                                 {"p": 1, "q": 2, "r": 3, "s": 5, "t": {"u": 6}}])"},
                 {"$[?@[?@.b]]", R"([[3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}]])"},
                 {"$.o[?@<3, ?@<3]", "[1, 2, 1, 2]"},
                 {"$.a[?@<2 || @.b == \"k\"]", R"([1, {"b": "k"}])"},
                 {"$.a[?match(@.b, \"[jk]\")]", R"([{"b": "j"}, {"b": "k"}])"},
                 {"$.a[?search(@.b, \"[jk]\")]", R"([{"b": "j"}, {"b": "k"}, {"b": "kilo"}])"},
                 {"$.o[?@>1 && @<4]", "[2, 3]"},
                 {"$.o[?@.u || @.x]", R"([{"u": 6}])"},
                 {"$.a[?@.b == $.x]", "[3, 5, 1, 2, 4, 6]"},
                 {"$.a[?@ == @]", R"([3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}])"},
                 // More of the operators and forms.
                 {"$.a[?!@.b]", "[3, 5, 1, 2, 4, 6]"},
                 {"$.a[?!(@ > 2)]", R"([1, 2, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}])"},
                 {"$.a[?@ >= 5]", "[5, 6]"},
                 {"$.a[?@ <= 2]", "[1, 2]"},
                 {"$.a[?@ != 3 && @ < 4]", "[1, 2]"},
                 {"$.a[?@ > 1 && @ < 6 || @ == 6]", "[3, 5, 2, 4, 6]"}, // && binds tighter
                 {"$.a[?@ > 1 && (@ < 3 || @ == 6)]", "[2, 6]"},
                 {"$.a[?@.b > 'j']", R"([{"b": "k"}, {"b": "kilo"}])"}, // strings by code point
                 {"$.e[?@]", "[]"},                                     // filter on a primitive
                 {"$[?$.e == 'f'].p", "[1]"},                           // absolute query in a filter
                 {"$.a[?@ == 1.0]", "[1]"},                             // 1 == 1.0
                 {"$.a[?@ == 1e0]", "[1]"},
                 {"$.a[?@ > -0.5e1 && @ < 2]", "[1]"},
             });
}

// The comparison table of the standard, each as a filter over the root's
// two children: true selects both, false none.
TEST(JsonPath, ComparisonTable)
{
    // Two members, so that a true condition gives two matches and a false one none. No comparison
    // in the table uses "@", so both members always get the same answer.
    const json doc = json::parse(R"({"obj": {"x": "y"}, "arr": [2, 3]})");
    // Missing values and structures have equality but no order: "<=" is true for them only through
    // its "equal" half, so "$.obj <= $.obj" holds while "$.obj <= $.arr" does not. The last two
    // rows guard integers at the edge of 64 bits: read as signed, 18446744073709551615 would turn
    // into -1 and both results would flip.
    const struct
    {
        const char* comparison;
        bool expected;
    } cases[] = {
        {"$.absent1 == $.absent2", true},
        {"$.absent1 <= $.absent2", true},
        {"$.absent == 'g'", false},
        {"$.absent1 != $.absent2", false},
        {"$.absent != 'g'", true},
        {"1 <= 2", true},
        {"1 > 2", false},
        {"13 == '13'", false},
        {"'a' <= 'b'", true},
        {"'a' > 'b'", false},
        {"$.obj == $.arr", false},
        {"$.obj != $.arr", true},
        {"$.obj == $.obj", true},
        {"$.obj != $.obj", false},
        {"$.arr == $.arr", true},
        {"$.arr != $.arr", false},
        {"$.obj == 17", false},
        {"$.obj != 17", true},
        {"$.obj <= $.arr", false},
        {"$.obj < $.arr", false},
        {"$.obj <= $.obj", true},
        {"$.arr <= $.arr", true},
        {"1 <= $.arr", false},
        {"1 >= $.arr", false},
        {"1 > $.arr", false},
        {"1 < $.arr", false},
        {"true <= true", true},
        {"true > true", false},
        {"null == null", true},
        {"false != true", true},
        {"$.arr[0] == 2.0", true},
        {"$.arr[1] < 3.5", true},
        {"'\\u00e9' > 'z'", true},
        {"18446744073709551615 > 9223372036854775807", true},
        {"-1 < 18446744073709551615", true},
    };
    for (const auto& c : cases)
    {
        const std::string path = std::string("$[?") + c.comparison + "]";
        const JsonPathResult r = JsonPathQuery(doc, path);
        // Fatal, as a rejected path has no values and would otherwise look like a correct "false"
        // row.
        ASSERT_TRUE(r.ok) << path << ": " << r.error.message;
        EXPECT_EQ(c.expected ? 2u : 0u, r.values.size()) << path;
    }
}

TEST(JsonPath, Functions)
{
    // The three items differ in the shape of "d", so one function gives different answers: length
    // counts members of an object and elements of an array, which makes 1, 1 and 2. The third item
    // has two "color" nodes, so count gives 2 while value, which needs exactly one node, gives
    // nothing. Backslashes pass through two layers: "\\\\p" in C++ is "\\p" in the path and "\p"
    // in the pattern.
    RunCases(R"({"items": [
                   {"name": "caf\u00e9", "tags": ["a", "b", "c"], "date": "1974-05-11", "d": {"color": "red"}},
                   {"name": "Bob", "tags": [], "date": "1974-06-01", "d": {"x": {"color": "blue"}}},
                   {"name": "Robert", "tags": ["x"], "count": 2, "d": [{"color": "red"}, {"color": "red"}]}
                 ]})",
             {
                 {"$.items[?length(@.name) == 4].name", R"(["café"])"}, // code points, not bytes
                 {"$.items[?length(@.tags) >= 1].name", R"(["café", "Robert"])"},
                 {"$.items[?length(@.d) == 1].name", R"(["café", "Bob"])"},
                 {"$.items[?length(@.count) == 1].name", "[]"}, // length of a number is nothing
                 {"$.items[?length(@.missing) == 1].name", "[]"},
                 {"$.items[?count(@.tags[*]) == 0].name", R"(["Bob"])"},
                 {"$.items[?count(@..color) == 2].name", R"(["Robert"])"},
                 {"$.items[?match(@.date, \"1974-05-..\")].name", R"(["café"])"},
                 {"$.items[?match(@.date, \"1974\")].name", "[]"},                  // match is anchored
                 {"$.items[?search(@.date, \"1974\")].name", R"(["café", "Bob"])"}, // search is not
                 {"$.items[?search(@.name, \"[BR]ob\")].name", R"(["Bob", "Robert"])"},
                 {"$.items[?match(@.name, \"\\\\p{Lu}.*\")].name", R"(["Bob", "Robert"])"},
                 {"$.items[?match(@.name, \"(\")].name", "[]"},  // invalid pattern: false
                 {"$.items[?match(@.count, \"2\")].name", "[]"}, // not a string: false
                 {"$.items[?!match(@.name, \"B.*\")].name", R"(["café", "Robert"])"},
                 {"$.items[?value(@..color) == \"red\"].name", R"(["café"])"}, // two reds: nothing
                 {"$.items[?value(@.d..color) == \"blue\"].name", R"(["Bob"])"},
                 {"$.items[?length(value(@.tags)) == 3].name", R"(["café"])"},
                 {"$.items[?match(@.name, $.items[1].name)].name", R"(["Bob"])"}, // pattern from the document
             });
}

// The well-typedness rules: which uses of functions, queries and literals
// are accepted.
TEST(JsonPath, TypeRules)
{
    // Validity is decided from the path alone. The document only has to be there, and an accepted
    // path may well select nothing from it.
    const json doc = json::parse(R"([{"a": [1], "timezone": "Europe/Berlin"}])");
    // Each argument and each operand needs the right kind. A comparison takes single values, so a
    // query that could select several nodes is refused, even if this document would give just one.
    // count takes a node list, so the literal 1 is refused. match yields a logical result that
    // stands as a condition but cannot be compared, and length yields a value, which is the other
    // way round.
    const struct
    {
        const char* path;
        bool valid;
    } cases[] = {
        {"$[?length(@) < 3]", true},
        {"$[?length(@.*) < 3]", false}, // non-singular query as a value
        {"$[?count(@.*) == 1]", true},
        {"$[?count(1) == 1]", false}, // a literal is not a node list
        {"$[?match(@.timezone, 'Europe/.*')]", true},
        {"$[?match(@.timezone, 'Europe/.*') == true]", false}, // logical result compared
        {"$[?value(@..color) == \"red\"]", true},
        {"$[?value(@..color)]", false}, // value result as a condition
        {"$[?length(@)]", false},
        {"$[?@.* == 1]", false}, // non-singular query compared
        {"$[?@..a == 1]", false},
        {"$[?@[0:1] == 1]", false},
        {"$[?@['a', 'b'] == 1]", false},
        {"$[?@.a[0] == 1]", true},
        {"$[?@.a.0 == 1]", true}, // the numeric dot form is singular
        {"$[?1]", false},         // a literal as a condition
        {"$[?true]", false},
        {"$[?@.a && 1]", false},
        {"$[?!1]", false},
        {"$[?(1)]", false},
        {"$[?count(@.a, @.b) == 1]", false}, // argument count
        {"$[?match(@.timezone) ]", false},
        {"$[?length() == 1]", false},
        {"$[?match(@.timezone, (@.a))]", false}, // a logical expression as a value
        {"$[?count((@.a)) == 1]", false},
        {"$[?(@.a)]", true},
        {"$[?search(count(@.a), 'x')]", true}, // a value-typed function as a value
        {"$[?length(match(@.a, 'x')) == 1]", false},
        {"$[?1 == 1]", true},
        {"$[?$.x == @.y]", true},
    };
    for (const auto& c : cases)
    {
        const JsonPathResult r = JsonPathQuery(doc, c.path);
        EXPECT_EQ(c.valid, r.ok) << c.path << (r.ok ? "" : ": " + r.error.message);
        // The code is looked at only when the rejection was expected and did happen. An unexpected
        // outcome has already been reported by the check above.
        if (!c.valid && !r.ok)
        {
            // Either code will do: some of these paths already break the grammar, as "$[?1]" can
            // be seen to, while others only break the type rules.
            EXPECT_TRUE(r.error.code == JSONPATH_TYPE_ERROR || r.error.code == JSONPATH_SYNTAX) << c.path;
        }
    }
}

TEST(JsonPath, SyntaxErrorsPointAtTheOffendingSpot)
{
    // An error in the path must be reported whatever the document holds, so one small document
    // serves all rows.
    const json doc = json::parse(R"({"a": [1, 2]})");
    // Offsets count bytes from 0. When the text ends too early the offset is its length, 5 for
    // "$.a[0", except for an unterminated string, which is reported at its opening quote. Numbers
    // of bad form or range are reported at their first character, but a number broken off is
    // reported where a digit was due: in "$[?@.a == 1.]" the dot is byte 11 and the error is at
    // 12. The index 9007199254740992 is refused, while 9007199254740991 is accepted in the index
    // test.
    const struct
    {
        const char* path;
        int code;
        size_t offset;
    } cases[] = {
        {"", JSONPATH_UNEXPECTED_END, 0},
        {"a", JSONPATH_SYNTAX, 0}, // no root
        {"@.a", JSONPATH_SYNTAX, 0},
        {"$.a[0", JSONPATH_UNEXPECTED_END, 5}, // unclosed bracket
        {"$.a[", JSONPATH_UNEXPECTED_END, 4},
        {"$[?@.a", JSONPATH_UNEXPECTED_END, 6},
        {"$['a'", JSONPATH_UNEXPECTED_END, 5},
        {"$['a", JSONPATH_UNEXPECTED_END, 2}, // unterminated string: points at its start
        {"$.a]", JSONPATH_SYNTAX, 3},         // trailing garbage
        {"$.a x", JSONPATH_SYNTAX, 3},
        {"$.a ", JSONPATH_SYNTAX, 3}, // trailing blank
        {" $.a", JSONPATH_SYNTAX, 0}, // leading blank
        {"$.", JSONPATH_UNEXPECTED_END, 2},
        {"$..", JSONPATH_UNEXPECTED_END, 3},
        {"$. a", JSONPATH_SYNTAX, 2}, // no blank after the dot
        {"$.-1", JSONPATH_SYNTAX, 2},
        {"$[01]", JSONPATH_BAD_NUMBER, 2}, // leading zero
        {"$[-0]", JSONPATH_BAD_NUMBER, 2},
        {"$[9007199254740992]", JSONPATH_BAD_NUMBER, 2},
        {"$[1.0]", JSONPATH_SYNTAX, 3},
        {"$[1 2]", JSONPATH_SYNTAX, 4},
        {"$[1,]", JSONPATH_SYNTAX, 4},
        {"$[,1]", JSONPATH_SYNTAX, 2},
        {"$[]", JSONPATH_SYNTAX, 2},
        {"$[::0x]", JSONPATH_SYNTAX, 5},
        {"$['\\q']", JSONPATH_BAD_STRING, 3},     // unknown escape
        {"$[\"\\'\"]", JSONPATH_BAD_STRING, 3},   // \' only in single quotes
        {"$['\\ud800']", JSONPATH_BAD_STRING, 3}, // lone surrogate
        {"$['\\udc00\\ud800']", JSONPATH_BAD_STRING, 3},
        {"$['\\u12']", JSONPATH_BAD_STRING, 7},
        {"$['a\nb']", JSONPATH_BAD_STRING, 4}, // raw control character
        {"$[?@.a ==]", JSONPATH_SYNTAX, 9},    // bad filters
        {"$[?@.a = 1]", JSONPATH_SYNTAX, 7},
        {"$[?@.a === 1]", JSONPATH_SYNTAX, 9},
        {"$[?]", JSONPATH_SYNTAX, 3},
        {"$[?(@.a]", JSONPATH_SYNTAX, 7},
        {"$[?@.a)]", JSONPATH_SYNTAX, 6},
        {"$[?@.a &&]", JSONPATH_SYNTAX, 9},
        {"$[?@.a & @.b]", JSONPATH_SYNTAX, 7},
        {"$[?!!@.a]", JSONPATH_SYNTAX, 4},
        {"$[?foo(@.a)]", JSONPATH_UNKNOWN_FUNCTION, 3},
        {"$[?Length(@.a) == 1]", JSONPATH_SYNTAX, 3},
        {"$[?length (@.a) == 1]", JSONPATH_SYNTAX, 3}, // no blank before the parenthesis
        {"$[?truex]", JSONPATH_SYNTAX, 3},
        {"$[?@.a == 01]", JSONPATH_BAD_NUMBER, 10},
        {"$[?@.a == 1.]", JSONPATH_SYNTAX, 12},
        {"$[?@.a == 1e]", JSONPATH_SYNTAX, 12},
        {"$[?@.a == 1e999]", JSONPATH_BAD_NUMBER, 10},
        {"$\xff", JSONPATH_BAD_UTF8, 1},
        {"$['\xc3']", JSONPATH_BAD_UTF8, 3},
        {"$.\xed\xa0\x80", JSONPATH_BAD_UTF8, 2}, // an encoded surrogate
        {"$[?@.a == {}]", JSONPATH_SYNTAX, 10},   // objects are no literals
    };
    for (const auto& c : cases)
    {
        const JsonPathResult r = JsonPathQuery(doc, c.path);
        // Fatal, since the error fields checked below mean something only after a failed query.
        ASSERT_FALSE(r.ok) << c.path;
        // A failed query hands out no values, so a caller cannot take a partial result for a
        // complete one.
        EXPECT_TRUE(r.values.empty());
        EXPECT_EQ(c.code, r.error.code) << c.path << ": " << r.error.message;
        EXPECT_EQ(c.offset, r.error.offset) << c.path << ": " << r.error.message;
        // The readable message repeats the offset, and the two must agree, because a user sees
        // only the text.
        EXPECT_NE(std::string::npos, r.error.message.find("at offset " + std::to_string(c.offset)))
            << r.error.message;
    }
    // A NUL byte in the text is an ordinary, unexpected character.
    const JsonPathResult nul = JsonPathQuery(doc, std::string("$.a\0b", 5));
    // The length 5 passed to the string constructor keeps the NUL and the "b" behind it. Built
    // from the bare literal, the string would end at "$.a", a valid path.
    ASSERT_FALSE(nul.ok);
    EXPECT_EQ(3u, nul.error.offset);

    EXPECT_STREQ("zelvanor/jsonpath", JsonPathErrorCategory());
    // The path is six bytes long and closes its parenthesis but not its bracket, so the message
    // names what could have followed and gives the end as the position.
    EXPECT_EQ("Expected ',' or ']' but found end of expression at offset 6",
              JsonPathQuery(doc, "$[?(@)").error.message);
}

TEST(JsonPath, NestingIsLimited)
{
    const json doc = json::parse(R"({"a": 1})");
    // Builds "$", then depth times the opening text, the inner text and depth times the closing
    // text: a depth of 2 with "[?@" and "]" gives "$[?@[?@]]".
    const auto nested =
        [](int depth, const std::string& open, const std::string& inner, const std::string& close)
    {
        std::string s = "$";
        for (int i = 0; i < depth; ++i)
            s += open;
        s += inner;
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    // Within the limit all forms work.
    EXPECT_TRUE(JsonPathQuery(doc, nested(20, "[?@", "", "]")).ok);
    // Parentheses nest in the parser just as filters do and need their own check that a moderate
    // depth is accepted.
    EXPECT_TRUE(JsonPathQuery(doc, "$[?" + std::string(20, '(') + "@" + std::string(20, ')') + "]").ok);

    // Four ways to make the parser call itself: filters within filters, open parentheses, function
    // calls as arguments, and bare brackets. A parser without a limit would use up the stack on
    // these long before it reached the end of the text.
    for (const std::string& path : {nested(100000, "[?@", "", "]"), "$[?" + std::string(100000, '(') + "@]",
                                    "$[?" +
                                        []
                                        {
                                            std::string s;
                                            for (int i = 0; i < 100000; ++i)
                                                s += "count(";
                                            return s;
                                        }() +
                                        "@]",
                                    nested(100000, "[", "", "]")})
    {
        const JsonPathResult r = JsonPathQuery(doc, path);
        ASSERT_FALSE(r.ok);
        // A syntax error is accepted as well, because a bracket directly inside a bracket is no
        // selector and may be refused before any depth is reached.
        EXPECT_TRUE(r.error.code == JSONPATH_TOO_DEEP || r.error.code == JSONPATH_SYNTAX) << r.error.message;
    }
    // One level above the limit and otherwise well formed, so only the depth can be the reason for
    // the refusal and the code is checked exactly.
    const JsonPathResult deep = JsonPathQuery(doc, nested(kJsonPathMaxNesting + 1, "[?@", "", "]"));
    ASSERT_FALSE(deep.ok);
    EXPECT_EQ(JSONPATH_TOO_DEEP, deep.error.code);
}

// Deeply nested documents are walked and compared without recursion.
TEST(JsonPath, DeepDocumentsDoNotExhaustTheStack)
{
    // Deep enough that one stack frame per level would overflow a usual thread stack.
    const int depth = 200000;
    const std::string text = std::string(depth, '[') + "1" + std::string(depth, ']');
    const json doc = json::parse(text);
    const JsonPathResult all = JsonPathQuery(doc, "$..*");
    ASSERT_TRUE(all.ok);
    // The chain has 200000 arrays with one child each. The wildcard therefore finds the 199999
    // inner arrays and the number 1, which makes 200000 matches.
    EXPECT_EQ(static_cast<size_t>(depth), all.values.size());
    // The filter is tried on the single child of every array, but only the innermost child is the
    // number. Comparing an array with 1 is false, so there is one match.
    const JsonPathResult ones = JsonPathQuery(doc, "$..[?@ == 1]");
    ASSERT_TRUE(ones.ok);
    EXPECT_EQ(1u, ones.values.size());
    // The only child of the root is compared with itself, so equality cannot be denied early and
    // has to be followed down to the number.
    const JsonPathResult same = JsonPathQuery(doc, "$[?@ == $[0]]"); // deep equality over the whole chain
    ASSERT_TRUE(same.ok);
    EXPECT_EQ(1u, same.values.size());
}

TEST(JsonPath, RunawayQueriesStopAtTheWorkLimit)
{
    // 400 arrays of five numbers make 2400 values below the root. The filter starts a walk over
    // all of them for each candidate, and the filter inside does so again, which comes to about
    // 2400 cubed, or 14 billion, steps.
    json doc = json::array();
    for (int i = 0; i < 400; ++i)
        doc.push_back(json::array({1, 2, 3, 4, 5}));
    // Cubic in the document size: stops with an error instead of running for minutes.
    const JsonPathResult r = JsonPathQuery(doc, "$..[?$..[?$..*]]");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(JSONPATH_TOO_COSTLY, r.error.code);
    // Matches collected before the limit was reached are dropped, so a query that was cut off
    // cannot pass for a finished one.
    EXPECT_TRUE(r.values.empty());
}

TEST(IRegexp, Syntax)
{
    // The hyphen is the delicate part of a class: it is a plain character at either end, as in
    // "[-a]" and "[a-]", but not after a complete range, as in "[a-b-c]". Counts are checked for
    // order, so "{3,2}" fails, and for size. Nested counts multiply: two levels of {10} already
    // stand for 100 copies, so the nested row has to be refused although each single count is
    // small.
    const struct
    {
        const char* pattern;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"a|b|", true},
        {"(a|b)*c+d?", true},
        {"a{2}", true},
        {"a{2,}", true},
        {"a{2,3}", true},
        {"[a-z0-9_]", true},
        {"[^\\n\\r]", true},
        {"[-a]", true},
        {"[a-]", true},
        {"[--]", true},
        {"\\p{L}\\P{Nd}\\p{Lu}[\\p{Sc}x]", true},
        {"\\.\\*\\\\\\(\\)\\[\\]\\{\\}\\|\\^\\-\\?\\+", true},
        {"^$", true}, // plain characters in I-Regexp
        {"(", false},
        {")", false},
        {"a**", false},
        {"*a", false},
        {"a{", false},
        {"a{3,2}", false},
        {"a{,2}", false},
        {"[]", false},
        {"[^]", false},
        {"[z-a]", false},
        {"[a-b-c]", false},
        {"[a", false},
        {"]", false},
        {"}", false},
        {"\\d", false}, // not in I-Regexp
        {"\\w", false},
        {"\\p{Xx}", false},
        {"\\p{L", false},
        {"(?:a)", false},
        {"a{1000000}", false}, // beyond the automaton limit
        {"((((((((((a{10}){10}){10}){10}){10}){10}){10}){10}){10}){10})", false},
        {"\xff", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, IRegexp(c.pattern).IsValid()) << c.pattern;

    // The groups are balanced here, so it is the depth and not a missing parenthesis that makes
    // the pattern invalid.
    EXPECT_FALSE(IRegexp(std::string(1000, '(') + std::string(1000, ')')).IsValid()); // nesting limit
}

TEST(IRegexp, Matching)
{
    // "matches" asks for the whole text, "found" for any part of it: "a{2,3}" does not match
    // "aaaa", which has one letter too many, but is found in it. Some texts are split into two
    // literals because a C++ hex escape takes in every hex digit that follows, and "\xa9c" would
    // swallow the "c".
    const struct
    {
        const char* pattern;
        const char* text;
        bool matches;
        bool found;
    } cases[] = {
        {"", "", true, true},
        {"", "x", false, true},
        {"a", "a", true, true},
        {"a", "ba", false, true},
        {"a.c", "abc", true, true},
        {"a.c", "a\nc", false, false}, // dot excludes line ends
        {"a.c",
         "a\xc3\xa9"
         "c",
         true, true}, // dot is one code point
        {"[^a]", "\xe2\x82\xac", true, true},
        {"a|bc", "bc", true, true},
        {"(ab)+", "ababab", true, true},
        {"(ab)+", "ababa", false, true},
        {"a{2,3}", "aaaa", false, true},
        {"a{2,3}", "aaa", true, true},
        {"a{2}", "a", false, false},
        {"x*", "", true, true},
        {"(a*)*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", false, false}, // no blow-up
        {"\\p{Lu}\\p{Ll}+", "\xc3\x89t\xc3\xa9", true, true},                 // Été
        {"\\P{L}", "\xc3\xa9", false, false},
        {"[\\p{Nd}.]+", "3.14", true, true},
        {"\\p{Zs}",
         "a\xc2\xa0"
         "b",
         false, true}, // no-break space
        {"^", "a^b", false, true},
        {"1974-05-..", "1974-05-11", true, true},
        {"[BR]ob", "Robert", false, true},
    };
    for (const auto& c : cases)
    {
        const IRegexp re(c.pattern);
        // Fatal, so that a row expecting false cannot pass merely because its pattern was refused.
        ASSERT_TRUE(re.IsValid()) << c.pattern;
        EXPECT_EQ(c.matches, re.Matches(c.text)) << c.pattern << " / " << c.text;
        EXPECT_EQ(c.found, re.Search(c.text)) << c.pattern << " / " << c.text;
    }
    // Long subjects run in linear time and constant stack.
    const std::string longText(2000000, 'a');
    // A run of letters can be split into "a" and "aa" in very many ways, five for just four
    // letters. A matcher that tries them one by one, or recurses for each character, would not get
    // through two million.
    EXPECT_TRUE(IRegexp("(a|aa)*").Matches(longText));
    // There is no "b" in the text, so the search has to fail from every start position. Beginning
    // afresh at each of them would make the time grow with the square of the length.
    EXPECT_FALSE(IRegexp("(a|aa)*b").Search(longText));
    EXPECT_FALSE(IRegexp("x").Matches("\xff\xfe")); // malformed subject bytes are tolerated
}
