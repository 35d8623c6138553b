// Secrets never reach the log window or the log file in clear: cookie values
// and the values of the Cookie, Set-Cookie, Authorization and
// Proxy-Authorization header lines are replaced by a short mark that keeps
// the length and a fingerprint, so two values can still be told apart; the
// password of an address shows as "***".
// In free text only an address with its scheme (scheme://user:password@host)
// is known for one: "20:00@Arena" in a description, a pattern or a server's
// text is no password. An address typed without its scheme
// (user:password@host, which the transfer takes as HTTP) is hidden where the
// text is known to be an address, by RedactAddress: an item's addresses, and
// the address a transfer was given, wherever they are written for reading.
// The logging service passes every text through RedactSecrets before it
// queues it; other texts written for reading go through
// RedactAddressPasswords. Every function here reads its text a bounded
// number of times per character, whatever the text: a server decides what
// its header lines hold.
#pragma once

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

// One address as the user typed it, the scheme perhaps left out: without
// one, the authority begins the text (a blank in it does not end it, the
// transfer sends it escaped). A mail address written as such
// ("mailto:joe@example.com") and an "@" after the first "/" are no password.
wxString RedactAddress(const wxString& address);

// A text known to hold that address somewhere (a command line filled in
// from an item's values): each occurrence shown as RedactAddress shows it.
wxString RedactAddressIn(const wxString& text, const wxString& address);

// The mark that replaces one secret value: "[redacted, N chars, #XXXX]".
// An empty value stays empty. Equal values give equal marks within one run
// of the program; the fingerprint is keyed with a random value per run, so
// a mark cannot be used to test guesses offline.
wxString RedactValue(const wxString& value);
