#include "SystemLocale.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>

extern char** environ;

namespace
{
bool Usable(const std::string& name)
{
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    freelocale(locale);
    return true;
}

bool IsDir(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Runs a program without a shell; its exit status, or -1.
int Run(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

bool EnsureSystemLocale(const std::string& name, std::string& error)
{
    const std::string cache = ZVN_TEST_LOCALE_CACHE;
    const std::string target = cache + "/" + name;
    // The C library remembers a locale it did not find in a folder: while
    // the cache is the folder it searches (another locale was made before),
    // it is not asked for one the cache does not hold yet.
    const char* path = std::getenv("LOCPATH");
    std::string searched = path != nullptr ? path : "";
    while (searched.size() > cache.size() && searched.compare(searched.size() - 2, 2, "/.") == 0)
        searched.resize(searched.size() - 2);
    const bool searchesCache = path != nullptr && cache == searched;
    if ((!searchesCache || IsDir(target)) && Usable(name))
        return true;

    if (!IsDir(target))
    {
        // Generated under a name of its own, then renamed into place, so that
        // test processes running side by side never see half a locale.
        wxFileName::Mkdir(wxString::FromUTF8(cache.c_str()), 0777, wxPATH_MKDIR_FULL);
        const std::string temporary = target + ".tmp-" + std::to_string(getpid());
        const std::string input = name.substr(0, name.find('.'));
        const std::string charmap =
            name.find('.') == std::string::npos ? "UTF-8" : name.substr(name.find('.') + 1);
        // Status 1 only reports warnings; the locale is written all the same.
        const int status = Run({"localedef", "-c", "-i", input, "-f", charmap, temporary});
        if (status != 0 && status != 1)
        {
            wxFileName::Rmdir(wxString::FromUTF8(temporary.c_str()), wxPATH_RMDIR_RECURSIVE);
            error = "localedef could not generate " + name + " (status " + std::to_string(status) +
                    "; the 'locales' package provides its sources)";
            return false;
        }
        if (std::rename(temporary.c_str(), target.c_str()) != 0)
            wxFileName::Rmdir(wxString::FromUTF8(temporary.c_str()),
                              wxPATH_RMDIR_RECURSIVE); // another process won
    }

    setenv("LOCPATH", cache.c_str(), 1);
    // Something else in this process (the toolkit choosing a language) may
    // have asked for it under this path before it was made, which the C
    // library remembers; the same folder spelled anew is searched afresh.
    static std::string fresh = cache;
    if (!Usable(name))
    {
        fresh += "/.";
        setenv("LOCPATH", fresh.c_str(), 1);
    }
    if (!Usable(name))
    {
        error = "the generated locale " + target + " cannot be loaded";
        return false;
    }
    return true;
}

ScopedLocale::ScopedLocale(int category, const std::string& name)
    : m_category(category), m_old(std::setlocale(category, nullptr))
{
    if (!EnsureSystemLocale(name, m_error))
        return;
    m_set = std::setlocale(category, name.c_str()) != nullptr;
    if (!m_set)
        m_error = "setlocale refused " + name;
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(m_category, m_old.c_str());
}

ScopedNumericLocale::ScopedNumericLocale(const std::string& name) : ScopedLocale(LC_NUMERIC, name) {}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    if (const char* old = std::getenv(name))
    {
        m_old = old;
        m_hadOld = true;
    }
    setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadOld)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

ScopedDesktopLocale::ScopedDesktopLocale(const std::string& name)
    : m_made(EnsureSystemLocale(name, m_error)), m_language("LANG", name.c_str()),
      m_everything("LC_ALL", name.c_str()), m_program(LC_ALL, "C")
{
}
