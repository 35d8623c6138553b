// Markup mended before an HTML reader sees it, where the reader would read
// a character reference otherwise than a browser does. Only text and
// attribute values change; script and style content, comments and tags stay
// as written.
//
// For both readers:
// - a numeric reference to NUL, a surrogate or a value beyond U+10FFFF
//   stands for U+FFFD (HTML Tidy writes a raw NUL for "&#0;", which cuts the
//   text there; libxml2 drops them);
// - in an attribute value, "&" before letters or digits that "=" follows
//   ("?q=1&not=1") is no reference: a browser never decodes it there, HTML
//   Tidy decodes the old entity names without ";" (¬, ¶, ©);
// - "<![if ...]>" and "<![endif]>" (office software's conditional sections)
//   are comments, as browsers read them: not text, and not a section that
//   HTML Tidy keeps and the XML reader then refuses;
// - the named references of HTML5 that stand for two characters
//   ("&NotEqualTilde;", "&fjlig;") stand for them: neither reader knows them;
// - an old name without ";" at the start of a longer run of letters ("&copy2",
//   "&notin") stands for its character, as browsers read it in text.
// For libxml2's HTML parser also:
// - numeric references to 0x80-0x9F stand for the windows-1252 characters,
//   as browsers and HTML Tidy read them;
// - every other named reference of HTML5 ("&check;", "&NewLine;") stands
//   for its character, and the old names without ";" ("&copy 2024") too:
//   libxml2 knows only HTML 4's names, and those only with ";";
// - any other "<![...]>" is a comment too.
#pragma once

#include <string>

enum class HtmlReader
{
    TIDY,
    LIBXML2
};

// True when the markup needs mending for the reader: mended then holds the
// mended markup. False leaves mended alone and the markup is read as it is.
bool MendHtml(const std::string& html, HtmlReader reader, std::string& mended);
