// Secrets never reach the log window or the log file in clear: cookie values
// and the values of the Cookie, Set-Cookie, Authorization and
// Proxy-Authorization header lines are replaced by a short mark that keeps
// the length and a fingerprint, so two values can still be told apart; the
// password of an address (scheme://user:password@host, or user:password@host
// typed without the scheme) shows as "***".
// The logging service passes every text through RedactSecrets before it
// queues it; other texts written for reading that hold an address (the HTML
// logs, the status line, notifications, reports) go through
// RedactAddressPasswords or RedactAddress.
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

// Every address in the text that carries a password shows "***" in its
// place; the user name stays. An address is "scheme://" followed by its
// authority, or a word (after a blank, a quotation mark or a bracket) whose
// authority, up to the first "/", "?" or "#", holds "user:password@": the
// transfer takes "user:password@host/page" as HTTP with that user. A mail
// address written as such ("mailto:joe@example.com") and an "@" after the
// first "/" of a word are no password. The text is returned as it is when
// it holds no such address.
wxString RedactAddressPasswords(const wxString& text);

// One address as the user typed it, the scheme perhaps left out; the same
// rule as above.
wxString RedactAddress(const wxString& address);

// The mark that replaces one secret value: "[redacted, N chars, #XXXX]".
// An empty value stays empty. Equal values give equal marks within one run
// of the program; the fingerprint is keyed with a random value per run, so
// a mark cannot be used to test guesses offline.
wxString RedactValue(const wxString& value);
