#include "TransferAddress.h"

#include <algorithm>

#include <curl/curl.h>
#include <glib.h>

namespace
{
// Appends bytes[from, to), each byte that may not stand in an address
// (beyond ASCII, blanks, control characters) percent-encoded; records where
// each byte begins in wire when byteOffsets is given.
void AppendEncoded(std::string& wire, const std::string& bytes, size_t from, size_t to,
                   std::vector<size_t>* byteOffsets)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = from; i < to; ++i)
    {
        if (byteOffsets != nullptr)
            (*byteOffsets)[i] = wire.size();
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte > 0x20 && byte < 0x7f)
        {
            wire += bytes[i];
            continue;
        }
        wire += '%';
        wire += kHex[byte >> 4];
        wire += kHex[byte & 0x0f];
    }
}

// Takes a text libcurl allocated.
std::string Taken(char* part)
{
    std::string text = part != nullptr ? part : "";
    curl_free(part);
    return text;
}
} // namespace

std::string WireAddress(const wxString& address, std::vector<size_t>* offsets)
{
    const wxScopedCharBuffer utf8 = address.utf8_str();
    const std::string bytes(utf8.data(), utf8.length());
    // The host: after "scheme://" (or from the start, where libcurl guesses
    // the scheme) up to the port, path, query or fragment, without the user
    // part.
    size_t scheme = bytes.find("://");
    if (scheme != std::string::npos &&
        bytes.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") < scheme)
        scheme = std::string::npos; // "://" in a path or query
    const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = std::min(bytes.find_first_of("/?#", authority), bytes.size());
    const size_t at = bytes.substr(authority, authorityEnd - authority).rfind('@');
    const size_t hostStart = at == std::string::npos ? authority : authority + at + 1;
    const size_t hostEnd = std::min(bytes.find(':', hostStart), authorityEnd);

    // A host beyond ASCII goes in its IDNA form, made here: the resolver's
    // own conversion reads the locale's charset, and the program runs under
    // the C locale.
    std::string host = bytes.substr(hostStart, hostEnd - hostStart);
    if (std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    {
        if (gchar* ascii = g_hostname_to_ascii(host.c_str()))
        {
            host = ascii;
            g_free(ascii);
        }
    }

    std::vector<size_t> byteOffsets;
    if (offsets != nullptr)
        byteOffsets.resize(bytes.size() + 1);
    std::vector<size_t>* recorded = offsets != nullptr ? &byteOffsets : nullptr;
    std::string wire;
    wire.reserve(bytes.size() + 16);
    AppendEncoded(wire, bytes, 0, hostStart, recorded);
    if (recorded != nullptr)
        std::fill(byteOffsets.begin() + hostStart, byteOffsets.begin() + hostEnd, wire.size());
    wire += host;
    AppendEncoded(wire, bytes, hostEnd, bytes.size(), recorded);

    if (offsets != nullptr)
    {
        // From bytes to characters: each character is one UTF-8 sequence,
        // which begins with a byte that does not continue one.
        offsets->clear();
        offsets->reserve(address.length() + 1);
        for (size_t i = 0; i < bytes.size(); ++i)
            if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
                offsets->push_back(byteOffsets[i]);
        offsets->push_back(wire.size());
        if (offsets->size() != address.length() + 1)
            offsets->clear();
    }
    return wire;
}

bool ReadUrlLogin(const std::string& url, UrlLogin& login)
{
    login = UrlLogin();
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return false;
    // The flags with which a transfer reads its address and its proxy.
    bool found = curl_url_set(parsed, CURLUPART_URL, url.c_str(),
                              CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    char* part = nullptr;
    found = found && curl_url_get(parsed, CURLUPART_PASSWORD, &part, 0) == CURLUE_OK;
    login.password = Taken(part);
    part = nullptr;
    found = found && !login.password.empty();
    // An escape that libcurl refuses to decode (a control character) leaves
    // the password as it stands.
    if (found && curl_url_get(parsed, CURLUPART_PASSWORD, &part, CURLU_URLDECODE) == CURLUE_OK)
        login.unescaped = Taken(part);
    else
        login.unescaped = login.password;
    part = nullptr;
    // A password without a user name (":secret@host") has an empty one.
    if (found && curl_url_get(parsed, CURLUPART_USER, &part, 0) == CURLUE_OK)
        login.user = Taken(part);
    part = nullptr;
    if (found && curl_url_get(parsed, CURLUPART_USER, &part, CURLU_URLDECODE) == CURLUE_OK)
        login.unescapedUser = Taken(part);
    else
        login.unescapedUser = login.user;
    curl_url_cleanup(parsed);
    if (!found)
        login = UrlLogin();
    return found;
}

std::string UrlEscaped(const std::string& text)
{
    if (text.empty())
        return text;
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    return Taken(escaped);
}
