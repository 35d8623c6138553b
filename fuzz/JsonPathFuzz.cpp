// libFuzzer target for the JSONPath evaluator. The input is a query, a NUL
// byte and a JSON document; without a NUL, or when the document does not
// parse, the query runs over a fixed document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "JsonPath.h"

namespace
{
const nlohmann::json& DefaultDocument()
{
    static const nlohmann::json doc = nlohmann::json::parse(R"({
      "store": {"book": [
        {"category": "reference", "author": "Nigel Rees", "title": "Sayings of the Century", "price": 8.95},
        {"category": "fiction", "author": "J. R. R. Tolkien", "title": "The Lord of the Rings",
         "isbn": "0-395-19395-8", "price": 22.99, "tags": ["a", "b", null, true, 1e300, -0.0, 18446744073709551615]}
      ], "bicycle": {"color": "red", "price": 399, "": {"1": [[[{"x": "caf\u00e9"}]]]}}},
      "a": [3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}]
    })");
    return doc;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(text, '\0', size);
    const size_t pathSize = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
    const std::string path(text, pathSize);

    nlohmann::json doc;
    if (nul)
        doc = nlohmann::json::parse(text + pathSize + 1, text + size, nullptr, false);
    const nlohmann::json& target = (nul && !doc.is_discarded()) ? doc : DefaultDocument();

    const JsonPathResult result = JsonPathQuery(target, path);
    size_t sum = 0;
    if (result.ok)
    {
        for (const nlohmann::json* v : result.values)
            sum += static_cast<size_t>(v->type()); // touch every result
    }
    else if (result.error.message.empty() || result.error.offset > path.size())
        __builtin_trap();
    return static_cast<int>(sum & 0);
}
