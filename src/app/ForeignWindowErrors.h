// X errors about windows that another program destroyed. A tray's embedder
// that ends (KDE's xembedsniproxy at a log-out) destroys the window that holds
// the program's icon, and the icon's own window with it; the toolkit hears of
// it only later, and its next request on the icon (an unmap, a property of
// the icon) meets a window that is gone. The toolkit's handler of X errors
// would end the program at once, in the middle of its end. Such an error is
// logged once and ignored: the program goes on, and its end runs to its last
// line. Every other X error (one the program causes on its own windows)
// still goes to the toolkit's handler, which reports it and ends the program
// as before.
//
// An error counts as about a window another program destroyed when it is
// BadWindow or BadDrawable and names either a window of another client (the
// tray's, a window manager's) or a window of the program's own whose end the
// X server reported while the toolkit had not destroyed it itself: the
// server's report is taken as it is read from the connection, before the
// error that follows it, even where the toolkit has not handled it yet.
#pragma once

namespace ForeignWindowErrors
{
// Takes over the display library's handling of X errors from the handler set
// now (the toolkit's, once it has opened the display), which keeps every
// error not of that kind. GUI thread; on an X display only, once.
void Install();
// Gives the handling back to the handler that was set before Install; for
// tests, which install it on the display of their own process.
void Remove();
} // namespace ForeignWindowErrors
