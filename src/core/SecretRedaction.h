// Secrets never reach the log window or the log file in clear: cookie values
// and the values of the Cookie, Set-Cookie, Authorization and
// Proxy-Authorization header lines are replaced by a short mark that keeps
// the length and a fingerprint, so two values can still be told apart.
// The logging service passes every text through RedactSecrets before it
// queues it.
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
//   (Added cookie name="value" for domain ...).
wxString RedactSecrets(const wxString& text);

// The mark that replaces one secret value: "[redacted, N chars, #XXXX]".
// An empty value stays empty. Equal values give equal marks within one run
// of the program; the fingerprint is keyed with a random value per run, so
// a mark cannot be used to test guesses offline.
wxString RedactValue(const wxString& value);
