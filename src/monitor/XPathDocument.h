// A parsed XML document as libxml2's XPath 1.0 evaluator sees it, made from
// pugixml's tree. pugixml (built for UTF-8) counts bytes in string-length,
// substring and translate; libxml2 counts characters, as XPath 1.0 defines
// them. The other string functions give the same answer either way (on
// well-formed UTF-8 a byte search finds the same characters and XPath's
// white space is ASCII), so only an expression that calls one of the three
// needs this copy (tens of milliseconds for a page of a megabyte, where
// pugixml's parse takes one or two).
//
// Names are taken as pugixml takes them: an element or attribute without a
// prefix matches a name test without one, whatever default namespace the
// document declares (pages converted from HTML carry the XHTML namespace),
// and a prefixed name matches the same prefix in the expression. Nodes
// pugixml does not keep (comments, processing instructions) are not there.
#pragma once

#include <map>
#include <string>

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi

struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;

class XPathDocument
{
public:
    explicit XPathDocument(const pugi::xml_document& source);
    ~XPathDocument();
    XPathDocument(const XPathDocument&) = delete;
    XPathDocument& operator=(const XPathDocument&) = delete;

    // The XPath 1.0 string value of the expression (UTF-8) evaluated with
    // the document as the context node: for a node set the string value of
    // its first node in document order. False when libxml2 rejects the
    // expression: error holds its text, offset the place in the expression.
    bool EvaluateString(const std::string& expression, std::string& value, std::string& error,
                        long& offset) const;

    // Whether the expression calls string-length, substring or translate
    // (names followed by an opening bracket, outside string literals).
    static bool CountsCharacters(const std::string& expression);

    // A number as XPath 1.0 writes it: no exponent, "NaN", "Infinity".
    static std::string NumberText(double number);

private:
    void Copy(const pugi::xml_node& root);
    _xmlNode* NewElement(const pugi::xml_node& element);
    // The namespace that stands for a prefix (one per prefix), made on its
    // first use in scope (the element with the name, node its copy).
    _xmlNs* PrefixNamespace(const std::string& prefix, const pugi::xml_node& scope, _xmlNode* node);

    _xmlDoc* m_doc = nullptr;
    std::map<std::string, _xmlNs*> m_prefixes;
};
