// Preloaded into the real program (LD_PRELOAD) by the test that shows an X
// error the program causes on its own window still reported by the toolkit
// as before: on SIGUSR2 it asks, from the program's event loop on the
// window's thread, for a size of 0 by 0 of the program's main window, which
// the X server refuses (BadValue).
#include <csignal>
#include <cstring>
#include <dlfcn.h>

#include <glib-unix.h>

namespace
{
template <class F> F Symbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

gboolean AskForNoSize(gpointer)
{
    const auto toplevels = Symbol<GList* (*)()>("gtk_window_list_toplevels");
    const auto mapped = Symbol<int (*)(void*)>("gtk_widget_get_mapped");
    const auto title = Symbol<const char* (*)(void*)>("gtk_window_get_title");
    const auto surface = Symbol<void* (*)(void*)>("gtk_widget_get_window");
    const auto xid = Symbol<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    const auto xdisplay = Symbol<void* (*)()>("gdk_x11_get_default_xdisplay");
    const auto resize = Symbol<int (*)(void*, unsigned long, unsigned, unsigned)>("XResizeWindow");
    const auto flush = Symbol<int (*)(void*)>("XFlush");
    if (!toplevels || !mapped || !title || !surface || !xid || !xdisplay || !resize || !flush)
        return G_SOURCE_CONTINUE;
    GList* all = toplevels();
    for (GList* at = all; at != nullptr; at = at->next)
    {
        const char* name = title(at->data);
        if (mapped(at->data) && name != nullptr && std::strcmp(name, "Zelvanor") == 0 && surface(at->data))
        {
            resize(xdisplay(), xid(surface(at->data)), 0, 0);
            flush(xdisplay());
            break;
        }
    }
    g_list_free(all);
    return G_SOURCE_CONTINUE;
}

// Before the program's main(): the signal's source belongs to the main loop
// the toolkit runs.
__attribute__((constructor)) void ListenForTheSignal()
{
    g_unix_signal_add(SIGUSR2, &AskForNoSize, nullptr);
}
} // namespace
