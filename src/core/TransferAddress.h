// The address as a transfer hands it to libcurl, and what libcurl's own
// parser reads from it. A password hidden in what is written for reading
// must be the one that the transfer sends, in whatever form libcurl takes
// the address (one or three slashes after the scheme, no scheme at all), so
// the hiding asks the same parser with the same flags as the transfer.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

// The address as it goes out: as browsers do, every byte of its UTF-8 form
// that may not stand in an address (beyond ASCII, blanks, control
// characters) is percent-encoded, except in the host, which goes in its IDNA
// form. Existing escapes and every other character stay.
// With offsets, also where each character of the address begins in the
// result (the characters of the host all at the host's start), and the
// result's length last; left empty when the address has no UTF-8 form.
std::string WireAddress(const wxString& address, std::vector<size_t>* offsets = nullptr);

// The user part of an address (or of a proxy) that libcurl reads from it.
struct UrlLogin
{
    std::string user;          // as it stands in the address
    std::string password;      // as it stands in the address
    std::string unescaped;     // the password as it is sent
    std::string unescapedUser; // the user name as it is sent
};

// What libcurl reads from a text handed to a transfer as its address or its
// proxy: the scheme guessed where none is written, schemes that libcurl does
// not support taken too. False when libcurl refuses the text or finds no
// password in it.
bool ReadUrlLogin(const std::string& url, UrlLogin& login);

// text %-escaped as libcurl escapes it: everything but letters, digits and
// "-._~".
std::string UrlEscaped(const std::string& text);
