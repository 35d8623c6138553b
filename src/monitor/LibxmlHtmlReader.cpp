/*
 * Turns HTML into XML text by running libxml2's push parser over it and writing what each SAX
 * callback reports straight into a string, with no tree in between. ReadHtmlWithLibxml2 refuses
 * input that nests too deep, lets MendHtml supply a replacement text and feeds the parser one
 * single chunk; the static callbacks receive the XmlWriter as user data and forward to it. The
 * writer's stack of open elements keeps the tags balanced, and the flag of its bottom entry
 * decides whether elements and text lie inside the one root. Finish has to run after the parse,
 * and the caller's string changes only at the very end.
 */
#include "LibxmlHtmlReader.h"

#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "HtmlMending.h"
#include "XPathSelection.h"

namespace
{

bool IsNameAmong(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (const std::string_view n : names)
    {
        if (name == n)
            return true;
    }
    return false;
}

// Elements that HTML Tidy prints on lines of their own.
bool IsBlock(std::string_view name)
{
    return IsNameAmong(
        name,
        {"address", "article",  "aside",      "base",     "blockquote", "body",     "caption", "center",
         "col",     "colgroup", "dd",         "details",  "dialog",     "dir",      "div",     "dl",
         "dt",      "fieldset", "figcaption", "figure",   "footer",     "form",     "frame",   "frameset",
         "h1",      "h2",       "h3",         "h4",       "h5",         "h6",       "head",    "header",
         "hgroup",  "hr",       "html",       "legend",   "li",         "link",     "main",    "menu",
         "meta",    "nav",      "noframes",   "noscript", "ol",         "optgroup", "option",  "p",
         "pre",     "script",   "search",     "section",  "style",      "summary",  "table",   "tbody",
         "td",      "template", "tfoot",      "th",       "thead",      "title",    "tr",      "ul"});
}

// Elements whose text keeps its line breaks; a line break right after the
// start tag belongs to the markup.
bool KeepsLineBreaks(std::string_view name)
{
    return IsNameAmong(name, {"pre", "textarea", "listing"});
}

bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

// libxml2's HTML names are ASCII letters, digits and "_:.-"; pugixml takes
// them all except a leading "." or "-".
bool IsXmlName(const char* name)
{
    // An empty name fails here, as its first character is the terminator. "o:p" passes because the
    // colon counts as a name start; "-x" does not.
    if (!IsNameStart(name[0]))
        return false;
    for (const char* p = name + 1; *p; ++p)
    {
        const char c = *p;
        if (!IsNameStart(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-')
            return false;
    }
    return true;
}

// Copies in runs: from marks the first character not yet written, and only an escaped character
// forces a copy. "a<b" gives "a", then "&lt;", then "b" from the append after the loop.
void AppendEscaped(std::string& out, const char* text, size_t length, bool attribute)
{
    size_t from = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const char* entity = nullptr;
        switch (text[i])
        {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            // XML does not allow a raw "]]>" in text, while an attribute value may hold ">" as it
            // stands.
            entity = attribute ? nullptr : "&gt;";
            break;
        case '"':
            entity = attribute ? "&quot;" : nullptr;
            break;
        default:
            break;
        }
        if (entity == nullptr)
            continue;
        out.append(text + from, i - from);
        out += entity;
        from = i + 1;
    }
    out.append(text + from, length - from);
}

const char* Text(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// Writes the XML as libxml2's parser reports the elements, already balanced.
class XmlWriter
{
public:
    explicit XmlWriter(std::string& out) : m_out(out) {}

    bool WroteElement() const { return m_wroteRoot; }

    // Ends the elements still open: libxml2 stops short of reporting their
    // ends when it gives up on the input.
    void Finish()
    {
        // End takes one entry off the stack per call, written or not, so the loop comes to an end.
        while (!m_open.empty())
            End();
    }

    static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes)
    {
        static_cast<XmlWriter*>(self)->Start(Text(name), attributes);
    }
    static void OnEnd(void* self, const xmlChar*) { static_cast<XmlWriter*>(self)->End(); }
    static void OnText(void* self, const xmlChar* text, int length)
    {
        static_cast<XmlWriter*>(self)->Characters(Text(text), static_cast<size_t>(length));
    }
    static void OnMessage(void*, const char*, ...) {}
    static void OnError(void*, xmlErrorPtr) {}

private:
    struct Open
    {
        // An own copy: the end tag needs the name long after the start callback has returned.
        std::string name;
        // False when the tags are left out; the bottom entry's value also decides for everything
        // nested in it.
        bool written;
    };

    // A nested element with an unusable name loses only its tags: its children and text are still
    // written. At the bottom of the stack such an element takes its whole content with it, and a
    // later top-level element may still become the root.
    void Start(const char* name, const xmlChar** attributes)
    {
        // Anything after the root element is left out, as pugixml wants one root.
        const bool written = IsXmlName(name) && (m_open.empty() ? !m_wroteRoot : m_open.front().written);
        // Pushed even when not written, because End takes off one entry for each reported end and
        // would otherwise close the wrong element.
        m_open.push_back(Open{name, written});
        if (!written)
            return;
        // Read before the flag is set on the next line; afterwards the root could not be told from
        // its children.
        const bool root = !m_wroteRoot;
        m_wroteRoot = true;
        // Inside preserved text an added line break would become content. A pre element itself
        // still starts on its own line, as the count goes up only further down.
        if (m_keepLineBreaks == 0 && IsBlock(name))
            LineBreak();
        m_out += '<';
        m_out += name;
        bool hasNamespace = false;
        // The array holds name and value in turn and ends with a null name; it is null itself for
        // an element without attributes.
        for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2)
        {
            const char* attribute = Text(a[0]);
            if (!IsXmlName(attribute))
                continue;
            hasNamespace = hasNamespace || std::strcmp(attribute, "xmlns") == 0;
            m_out += ' ';
            m_out += attribute;
            m_out += "=\"";
            // An attribute without a value is empty, as a browser reads it.
            if (a[1] != nullptr)
                AppendEscaped(m_out, Text(a[1]), std::strlen(Text(a[1])), true);
            m_out += '"';
        }
        // Added only when the page gave no xmlns of its own, since XML forbids the same attribute
        // twice in one tag.
        if (root && !hasNamespace && std::strcmp(name, "html") == 0)
            m_out += " xmlns=\"http://www.w3.org/1999/xhtml\"";
        m_out += '>';
        if (KeepsLineBreaks(name))
        {
            // A count and not a flag, so that the end of an inner textarea does not switch off the
            // rule of the pre around it.
            ++m_keepLineBreaks;
            m_leadingLineBreak = true;
        }
    }

    void End()
    {
        if (m_open.empty())
            return;
        const Open open = std::move(m_open.back());
        m_open.pop_back();
        if (!open.written)
            return;
        m_out += "</";
        m_out += open.name;
        m_out += '>';
        if (KeepsLineBreaks(open.name))
            --m_keepLineBreaks;
        // An empty pre leaves the flag set; without this the text after it would lose its first
        // line break.
        m_leadingLineBreak = false;
        // Tested after the count went down: the end of the outermost pre gets its line break,
        // while a br inside it gets none.
        if (m_keepLineBreaks == 0 && (IsBlock(open.name) || open.name == "br"))
            m_out += '\n';
    }

    void Characters(const char* text, size_t length)
    {
        if (m_open.empty() || !m_open.front().written)
            return; // the document has no text of its own
        // An empty piece of text must not use up the flag, as the line break may come with the
        // next piece.
        if (m_leadingLineBreak && length > 0)
        {
            m_leadingLineBreak = false;
            if (text[0] == '\n')
            {
                ++text;
                --length;
            }
        }
        AppendEscaped(m_out, text, length, false);
    }

    // Block elements start on a line of their own.
    void LineBreak()
    {
        if (!m_out.empty() && m_out.back() != '\n')
            m_out += '\n';
    }

    std::string& m_out;
    // Outermost element first, those left out included.
    std::vector<Open> m_open;
    // Stays true once set, which is what keeps a second root out.
    bool m_wroteRoot = false;
    int m_keepLineBreaks = 0;
    bool m_leadingLineBreak = false;
};

} // namespace

bool ReadHtmlWithLibxml2(const std::string& html, std::string& xml)
{
    if (EstimateHtmlNesting(html, kMaxHtmlNesting) > kMaxHtmlNesting)
        return false;
    std::string mended;
    const std::string& input = MendHtml(html, HtmlReader::LIBXML2, mended) ? mended : html;
    // htmlParseChunk takes the length as an int. The text that is really passed is measured, as
    // mending may have changed its size.
    if (input.size() > static_cast<size_t>(INT_MAX))
        return false;

    // Collected apart from xml, which therefore keeps its content on each failing return.
    std::string out;
    // Leaves an eighth for added escapes and end tags: 8000 bytes of input reserve 9000.
    out.reserve(input.size() + input.size() / 8);
    XmlWriter writer(out);
    htmlSAXHandler sax;
    // Callbacks left null are not called, so comments, processing instructions and the doctype
    // leave no trace in the output.
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = &XmlWriter::OnStart;
    sax.endElement = &XmlWriter::OnEnd;
    sax.characters = &XmlWriter::OnText;
    // Whitespace between elements is written like other text, or neighbouring words would run
    // together.
    sax.ignorableWhitespace = &XmlWriter::OnText;
    sax.cdataBlock = &XmlWriter::OnText; // script and style content
    // The parser's complaints about the markup go nowhere.
    sax.warning = &XmlWriter::OnMessage;
    sax.error = &XmlWriter::OnMessage;
    sax.fatalError = &XmlWriter::OnMessage;
    sax.serror = &XmlWriter::OnError;
    // Marks the structure as a SAX2 handler; without it libxml2 does not use serror.
    sax.initialized = XML_SAX2_MAGIC;

    xmlInitParser();
    htmlParserCtxtPtr context =
        htmlCreatePushParserCtxt(&sax, &writer, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (context == nullptr)
        return false;
    // The text is UTF-8 already: a <meta charset> in it must not switch the decoding.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC);
    // The last argument says that the input ends here. Faulty markup is expected, so success is
    // judged by whether an element was written and not by the return code.
    htmlParseChunk(context, input.data(), static_cast<int>(input.size()), 1);
    htmlFreeParserCtxt(context);
    writer.Finish();

    if (!writer.WroteElement())
        return false;
    xml.swap(out);
    return true;
}
