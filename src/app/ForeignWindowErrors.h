// X errors about windows that another program destroyed. A tray's embedder
// that ends (KDE's xembedsniproxy at a log-out) destroys the window that holds
// the program's icon, and the icon's own window with it; the toolkit hears of
// it only later, and its next request on the icon (an unmap, a property of
// the icon) meets a window that is gone. The toolkit's handler of X errors
// would end the program at once, in the middle of its end. Such an error is
// logged once and ignored: the program goes on, and its end runs to its last
// line. Every other X error (one the program causes on its own live
// windows, or on no window) still goes to the toolkit's handler, which
// reports it and ends the program as before.
//
// An error counts as about a window that another program destroyed when it
// is BadWindow or BadDrawable and names a window of another client (the
// tray's, a window manager's), or a window of the program's own whose end
// the X server reported or that the toolkit destroyed. The server's report is
// taken as it is read from the connection, before the error that follows it,
// whether or not the toolkit has handled it yet. The toolkit makes no request
// on a window it destroyed: one that failed was made before, and crossed
// another client's destroy of the window (or of the window that held it).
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
