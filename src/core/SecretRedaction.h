// Secrets never reach the log window or the log file in clear: cookie values
// and the values of the Cookie, Set-Cookie, Authorization and
// Proxy-Authorization header lines are replaced by a short mark that keeps
// the length and a fingerprint, so two values can still be told apart; the
// password of an address shows as "***".
// In free text only an address with its scheme (scheme://user:password@host)
// is known for one: "20:00@Arena" in a description, a pattern or a server's
// text is no password. Every other form that the transfer takes (no scheme,
// one or three slashes after it) is hidden where the text is known to be an
// address, by RedactAddress: an item's addresses, and the address a transfer
// was given, wherever they are written for reading. The password hidden
// there is the one that the transfer sends, as libcurl's own parser reads
// it. Other lines about an item or a transfer (a command line, libcurl's
// messages) hide that password's texts with HidePasswordTexts.
// The logging service passes every text through RedactSecrets before it
// queues it; other texts written for reading go through
// RedactAddressPasswords. Every function here reads its text a bounded
// number of times per character, whatever the text: a server decides what
// its header lines hold.
#pragma once

#include <vector>

#include <wx/string.h>

// Finds and hides, anywhere in a (multi-line) text:
// - the header lines named above, at the start of a line or quoted in a
//   message ('Set-Cookie: a=b; path=/'), with their folded continuation
//   lines; cookie names, the authorisation scheme and cookie attributes stay;
// - cookie lines in cookie-file form (domain, TRUE/FALSE, path, TRUE/FALSE,
//   expiry, name, value; separated by tabs or, once whitespace has been
//   normalised, by blanks);
// - the cookie notices of the transfer library's debug text
//   (Added cookie name="value" for domain ...);
// - the passwords of addresses, as RedactAddressPasswords.
wxString RedactSecrets(const wxString& text);

// Every address with its scheme in the text that carries a password shows
// "***" in its place; the user name stays. An address is a scheme's name,
// "://" and its authority, up to the first "/", "?", "#" or blank: in its
// user part (before its last "@"), what follows the first ":" is the
// password. The text is returned as it is when it holds no such address.
wxString RedactAddressPasswords(const wxString& text);

// One address as the user typed it, its password shown as "***": the
// password that the transfer sends, as libcurl reads it from the address as
// the transfer hands it over, and the one that a person reads in it (the
// scheme perhaps left out: without one, the authority begins the text; a
// blank in it does not end it, the transfer sends it escaped). A mail
// address written as such ("mailto:joe@example.com") and an "@" after the
// first "/" are no password.
wxString RedactAddress(const wxString& address);

// A text about that address (one argument of a command line filled in from
// an item's values): each occurrence of the address shown as RedactAddress
// shows it, and its password's texts hidden wherever they stand.
wxString RedactAddressIn(const wxString& text, const wxString& address);

// A text by which a password may show in a line about its address. A
// password of one or two characters stands for too many words of a line to
// be hidden wherever it stands: it is hidden only between its user name and
// the "@", which before and after then hold; a longer one has neither.
struct PasswordText
{
    PasswordText(const wxString& password_ = wxString(), const wxString& before_ = wxString(),
                 const wxString& after_ = wxString())
        : password(password_), before(before_), after(after_)
    {
    }
    bool operator==(const PasswordText& other) const
    {
        return password == other.password && before == other.before && after == other.after;
    }

    wxString password;
    wxString before;
    wxString after;
};

// The texts by which the password of an address may show in a line about
// it: as written in it, as it goes out (%-escaped), as it is sent
// (unescaped) and that %-escaped. Empty when the address holds none.
std::vector<PasswordText> AddressPasswordTexts(const wxString& address);

// The same for a transfer's proxy as typed into the settings
// ("user:password@host:port", the scheme perhaps written), which libcurl
// reads as it is; a proxy that libcurl refuses (a slip in it) still gives
// the password a person reads in it, since libcurl's message names the
// proxy.
std::vector<PasswordText> ProxyPasswordTexts(const wxString& proxy);

// Every occurrence of any of the passwords in the text (between its before
// and after, where it has them) shown as "***"; occurrences that overlap or
// adjoin make one mark.
wxString HidePasswordTexts(const wxString& text, const std::vector<PasswordText>& passwords);

// The mark that replaces one secret value: "[redacted, N chars, #XXXX]".
// An empty value stays empty. Equal values give equal marks within one run
// of the program; the fingerprint is keyed with a random value per run, so
// a mark cannot be used to test guesses offline.
wxString RedactValue(const wxString& value);
