#include "ProgramStart.h"

#include <csignal>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "FileNames.h"

namespace
{
// The size of the kernel's signal set, which rt_sigaction is told.
constexpr size_t kKernelSetSize = (NSIG - 1) / 8;

// The process's environment with what it changed for itself given back as
// it came: the file names' charset for GLib. Freed with g_strfreev.
gchar** GivenEnvironment()
{
    std::string value;
    gchar** environment = g_get_environ();
    if (FileNames::GivenEncoding(value))
        return g_environ_setenv(environment, FileNames::kCharsetVariable, value.c_str(), TRUE);
    return g_environ_unsetenv(environment, FileNames::kCharsetVariable);
}

// The same for the desktop's launcher.
GAppLaunchContext* GivenLaunchContext()
{
    GAppLaunchContext* context = g_app_launch_context_new();
    std::string value;
    if (FileNames::GivenEncoding(value))
        g_app_launch_context_setenv(context, FileNames::kCharsetVariable, value.c_str());
    else
        g_app_launch_context_unsetenv(context, FileNames::kCharsetVariable);
    return context;
}
} // namespace

namespace ProgramStart
{
void AsFromAShell(void*)
{
    // Every ignored signal, not only SIGPIPE: what the program was started
    // with ignored (SIGHUP under nohup, SIGINT and SIGQUIT as a script's
    // background job) is about the program's own end, not about what its
    // programs should take. (GLib's child puts SIGHUP, SIGINT, SIGTERM,
    // SIGCHLD and SIGPIPE back itself before this runs; the others only this
    // does.) Through the kernel's call itself: the C library keeps its own
    // two signals (32 and 33) out of sigaction's reach, and a library of the
    // process leaves 32 ignored. The kernel's structure (Linux's common
    // layout) with every field zero is the default action.
    struct KernelAction
    {
        void* handler;
        unsigned long flags;
        void* restorer;
        unsigned long mask[2];
    };
    const KernelAction byDefault = {};
    for (int signal = 1; signal < NSIG; ++signal)
    {
        KernelAction now = {};
        if (syscall(SYS_rt_sigaction, signal, nullptr, &now, kKernelSetSize) == 0 &&
            now.handler == reinterpret_cast<void*>(SIG_IGN))
            syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, kKernelSetSize);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

long Start(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return 0;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Not G_SPAWN_DO_NOT_REAP_CHILD: GLib starts the program from a child of
    // its own that ends at once, so that nothing is left to reap here.
    const GSpawnFlags flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_CHILD_INHERITS_STDIN);
    GPid pid = 0;
    GError* error = nullptr;
    gchar** environment = GivenEnvironment();
    const gboolean started =
        g_spawn_async(nullptr, args.data(), environment, flags, &AsFromAShell, nullptr, &pid, &error);
    g_strfreev(environment);
    if (!started)
    {
        g_clear_error(&error);
        return 0;
    }
    return pid > 0 ? static_cast<long>(pid) : 1;
}

bool OpenWithDesktop(const std::string& address)
{
    // As g_app_info_launch_default_for_uri finds the handler, which offers
    // no child set-up.
    GAppInfo* handler = nullptr;
    if (gchar* scheme = g_uri_parse_scheme(address.c_str()))
    {
        if (*scheme != '\0')
            handler = g_app_info_get_default_for_uri_scheme(scheme);
        g_free(scheme);
    }
    if (handler == nullptr)
    {
        GFile* file = g_file_new_for_uri(address.c_str());
        handler = g_file_query_default_handler(file, nullptr, nullptr);
        g_object_unref(file);
    }
    if (handler == nullptr)
        return false;
    GList uris = {const_cast<gchar*>(address.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    gboolean launched = FALSE;
    GAppLaunchContext* context = GivenLaunchContext();
    if (G_IS_DESKTOP_APP_INFO(handler))
        launched = g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(handler), &uris, context,
                                                             G_SPAWN_SEARCH_PATH, &AsFromAShell, nullptr,
                                                             nullptr, nullptr, &error);
    else
        launched = g_app_info_launch_uris(handler, &uris, context, &error);
    g_clear_error(&error);
    g_object_unref(context);
    g_object_unref(handler);
    return launched != FALSE;
}
} // namespace ProgramStart
