// Preloaded into the real program (LD_PRELOAD) by the test that shows that
// a toolkit complaint of the program fails its test: once GTK has started,
// the program asks it to show a widget that is none, and GTK complains as it
// does of such a fault ("gtk_widget_show: assertion 'GTK_IS_WIDGET (widget)'
// failed"), through GLib's own log writer.
#include <dlfcn.h>

namespace
{
template <class F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int gtk_init_check(int* argc, char*** argv)
{
    static const auto start = Next<int (*)(int*, char***)>("gtk_init_check");
    static const auto show = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_show"));
    const int started = start != nullptr ? start(argc, argv) : 0;
    if (started != 0 && show != nullptr)
        show(nullptr);
    return started;
}
