#include "XPathDocument.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <pugixml.hpp>

namespace
{

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// "p:name" parts; no prefix for a name without a colon inside it.
void SplitName(const char* qualified, std::string& prefix, const char*& local)
{
    const char* colon = std::strchr(qualified, ':');
    if (colon == nullptr || colon == qualified || colon[1] == '\0')
    {
        prefix.clear();
        local = qualified;
        return;
    }
    prefix.assign(qualified, colon);
    local = colon + 1;
}

bool IsXPathNameStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

bool IsXPathNameChar(unsigned char c)
{
    return IsXPathNameStart(c) || std::isdigit(c) || c == '-' || c == '.';
}

// Calls visit(at, end) for each name in the expression outside string
// literals ("child", "a", "b-c", "p" and "x" in "child::a[b-c(p:x)]").
template <typename Visit> void ForEachName(const std::string& expression, Visit visit)
{
    size_t i = 0;
    while (i < expression.size())
    {
        const unsigned char c = static_cast<unsigned char>(expression[i]);
        if (c == '"' || c == '\'')
        {
            const size_t close = expression.find(static_cast<char>(c), i + 1);
            if (close == std::string::npos)
                return;
            i = close + 1;
            continue;
        }
        if (!IsXPathNameStart(c))
        {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < expression.size() && IsXPathNameChar(static_cast<unsigned char>(expression[end])))
            ++end;
        visit(i, end);
        i = end;
    }
}

// The prefixes of the qualified names in an expression: a name right before
// a single colon ("child::a" names an axis).
std::vector<std::string> ExpressionPrefixes(const std::string& expression)
{
    std::vector<std::string> prefixes;
    ForEachName(expression,
                [&](size_t at, size_t end)
                {
                    if (end + 1 < expression.size() && expression[end] == ':' && expression[end + 1] != ':')
                        prefixes.push_back(expression.substr(at, end - at));
                });
    return prefixes;
}

// libxml2 reports through handlers of the calling thread; during one
// evaluation they keep the first error instead of printing it.
class ErrorCapture
{
public:
    ErrorCapture()
        : m_structured(xmlStructuredError), m_structuredData(xmlStructuredErrorContext),
          m_generic(xmlGenericError), m_genericData(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(this, &ErrorCapture::OnError);
        xmlSetGenericErrorFunc(nullptr, &ErrorCapture::Ignore);
    }
    ~ErrorCapture()
    {
        xmlSetStructuredErrorFunc(m_structuredData, m_structured);
        xmlSetGenericErrorFunc(m_genericData, m_generic);
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    bool seen = false;
    std::string message;
    long offset = 0;

private:
    static void OnError(void* data, xmlErrorPtr error)
    {
        ErrorCapture* self = static_cast<ErrorCapture*>(data);
        if (self->seen || error == nullptr)
            return;
        self->seen = true;
        self->message = error->message ? error->message : "";
        while (!self->message.empty() && std::isspace(static_cast<unsigned char>(self->message.back())))
            self->message.pop_back();
        self->offset = error->int1;
    }
    static void Ignore(void*, const char*, ...) {}

    xmlStructuredErrorFunc m_structured;
    void* m_structuredData;
    xmlGenericErrorFunc m_generic;
    void* m_genericData;
};

// No element carries a namespace with this URI: a prefix that only the
// expression uses matches nothing, as a name the document lacks.
const xmlChar* const kNoNamespace = Xml("");

} // namespace

XPathDocument::XPathDocument(const pugi::xml_document& source)
{
    xmlInitParser();
    m_doc = xmlNewDoc(Xml("1.0"));
    // Element and attribute names are stored once.
    m_doc->dict = xmlDictCreate();
    Copy(source);
    // Document order by a number kept in each element: sorting a node set
    // no longer walks the tree.
    xmlXPathOrderDocElems(m_doc);
}

XPathDocument::~XPathDocument()
{
    xmlFreeDoc(m_doc);
    for (const auto& entry : m_prefixes)
        xmlFreeNs(entry.second);
}

void XPathDocument::Copy(const pugi::xml_node& root)
{
    // Without recursion: a well-formed document may nest deeper than the stack.
    xmlNodePtr parent = reinterpret_cast<xmlNodePtr>(m_doc);
    pugi::xml_node node = root.first_child();
    while (node)
    {
        xmlNodePtr made = nullptr;
        switch (node.type())
        {
        case pugi::node_element:
            made = NewElement(node);
            break;
        case pugi::node_pcdata:
            // The document node has no text children in XPath's model.
            if (parent->type != XML_DOCUMENT_NODE)
                made =
                    xmlNewDocTextLen(m_doc, Xml(node.value()), static_cast<int>(std::strlen(node.value())));
            break;
        case pugi::node_cdata:
            if (parent->type != XML_DOCUMENT_NODE)
                made =
                    xmlNewCDataBlock(m_doc, Xml(node.value()), static_cast<int>(std::strlen(node.value())));
            break;
        default:
            break; // not kept by the parse options in use
        }
        // Decided before adding: a text node that libxml2 merges into the one
        // before it is gone afterwards.
        const bool descend = made != nullptr && made->type == XML_ELEMENT_NODE && node.first_child();
        if (made != nullptr)
            xmlAddChild(parent, made);
        if (descend)
        {
            parent = made;
            node = node.first_child();
            continue;
        }
        while (!node.next_sibling())
        {
            node = node.parent();
            if (node == root)
                return;
            parent = parent->parent;
        }
        node = node.next_sibling();
    }
}

xmlNodePtr XPathDocument::NewElement(const pugi::xml_node& element)
{
    std::string prefix;
    const char* local = nullptr;
    SplitName(element.name(), prefix, local);
    xmlNodePtr made = xmlNewDocNode(m_doc, nullptr, Xml(local), nullptr);
    if (made == nullptr)
        return nullptr;
    if (!prefix.empty())
        xmlSetNs(made, PrefixNamespace(prefix, element, made));
    for (const pugi::xml_attribute& attribute : element.attributes())
    {
        // Namespace declarations are no attributes in XPath's model.
        if (std::strncmp(attribute.name(), "xmlns", 5) == 0 &&
            (attribute.name()[5] == '\0' || attribute.name()[5] == ':'))
            continue;
        SplitName(attribute.name(), prefix, local);
        xmlNsPtr ns = prefix.empty() ? nullptr : PrefixNamespace(prefix, element, made);
        xmlNewNsProp(made, ns, Xml(local), Xml(attribute.value()));
    }
    return made;
}

xmlNsPtr XPathDocument::PrefixNamespace(const std::string& prefix, const pugi::xml_node& scope,
                                        xmlNodePtr node)
{
    // The document's own namespace for xml:lang and xml:space.
    if (prefix == "xml")
        return xmlSearchNs(m_doc, node, Xml("xml"));
    const auto found = m_prefixes.find(prefix);
    if (found != m_prefixes.end())
        return found->second;
    // The URI of the nearest declaration, as namespace-uri() tells it; a
    // prefix declared nowhere stands for itself.
    const std::string declaration = "xmlns:" + prefix;
    std::string uri;
    for (pugi::xml_node n = scope; n && uri.empty(); n = n.parent())
        uri = n.attribute(declaration.c_str()).value();
    if (uri.empty())
        uri = prefix;
    xmlNsPtr ns = xmlNewNs(nullptr, Xml(uri.c_str()), Xml(prefix.c_str()));
    m_prefixes[prefix] = ns;
    return ns;
}

bool XPathDocument::EvaluateString(const std::string& expression, std::string& value, std::string& error,
                                   long& offset) const
{
    value.clear();
    ErrorCapture capture;
    xmlXPathContextPtr context = xmlXPathNewContext(m_doc);
    if (context == nullptr)
        throw std::bad_alloc();
    context->node = reinterpret_cast<xmlNodePtr>(m_doc);
    for (const auto& entry : m_prefixes)
        xmlXPathRegisterNs(context, Xml(entry.first.c_str()), entry.second->href);
    for (const std::string& prefix : ExpressionPrefixes(expression))
    {
        if (prefix != "xml" && m_prefixes.count(prefix) == 0)
            xmlXPathRegisterNs(context, Xml(prefix.c_str()), kNoNamespace);
    }

    xmlXPathObjectPtr result = xmlXPathEvalExpression(Xml(expression.c_str()), context);
    const bool ok = result != nullptr;
    if (ok && result->type == XPATH_NUMBER)
    {
        value = NumberText(result->floatval);
    }
    else if (ok)
    {
        xmlChar* text = xmlXPathCastToString(result);
        if (text != nullptr)
            value = reinterpret_cast<const char*>(text);
        xmlFree(text);
    }
    else
    {
        error = capture.seen ? capture.message : std::string("XPath evaluation failed");
        offset = capture.offset;
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return ok;
}

bool XPathDocument::CountsCharacters(const std::string& expression)
{
    bool counts = false;
    ForEachName(expression,
                [&](size_t at, size_t end)
                {
                    const std::string name = expression.substr(at, end - at);
                    if (name != "string-length" && name != "substring" && name != "translate")
                        return;
                    const size_t next = expression.find_first_not_of(" \t\r\n", end);
                    counts = counts || (next != std::string::npos && expression[next] == '(');
                });
    return counts;
}

std::string XPathDocument::NumberText(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "Infinity" : "-Infinity";
    if (number == 0)
        return "0";
    // The significant digits and the power of ten of the first one.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", DBL_DIG, number);
    const char* e = std::strchr(buffer, 'e');
    const long exponent = std::strtol(e + 1, nullptr, 10);
    std::string digits;
    for (const char* p = buffer; p < e; ++p)
    {
        if (std::isdigit(static_cast<unsigned char>(*p)))
            digits += *p;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = number < 0 ? "-" : "";
    const long whole = exponent + 1; // digits before the decimal point
    if (whole <= 0)
        text += '0';
    for (long i = 0; i < whole; ++i)
        text += static_cast<size_t>(i) < digits.size() ? digits[static_cast<size_t>(i)] : '0';
    const size_t fractionFrom = whole > 0 ? static_cast<size_t>(whole) : 0;
    if (digits.size() > fractionFrom)
    {
        text += '.';
        for (long i = whole; i < 0; ++i)
            text += '0';
        text.append(digits, fractionFrom, std::string::npos);
    }
    return text;
}
