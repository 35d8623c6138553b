// Tests that switch the program's language need the system locale of that
// language (say "de_DE.UTF-8"). When the machine lacks it, it is generated
// once with localedef into a folder of the build tree, and LOCPATH points
// this test process there; no root rights or system change are needed.
#pragma once

#include <string>

// True when the locale can be used by this process; otherwise false with the
// reason in error.
bool EnsureSystemLocale(const std::string& name, std::string& error);

// One category of the C library's locale (LC_ALL, LC_CTYPE, LC_NUMERIC...)
// for the span of a scope, as a desktop's locale or a library sets it; made
// with EnsureSystemLocale when the machine lacks it. Set() is false, with the
// reason in Error(), when it could not be set. At the end the category is
// back as it was, whatever changed it meanwhile.
class ScopedLocale
{
public:
    ScopedLocale(int category, const std::string& name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Set() const { return m_set; }
    const std::string& Error() const { return m_error; }

private:
    int m_category;
    std::string m_old;
    std::string m_error;
    bool m_set = false;
};

// The C library's number format (LC_NUMERIC) for the span of a scope.
class ScopedNumericLocale : public ScopedLocale
{
public:
    explicit ScopedNumericLocale(const std::string& name);
};

// Sets an environment variable for the span of a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld = false;
};

// A user whose desktop runs under a locale (say "tr_TR.UTF-8"): LANG and
// LC_ALL name it, made with EnsureSystemLocale when the machine lacks it,
// while this process's C library keeps the C locale, as the program starts
// in it. At the end all three are back as they were, whatever changed them
// meanwhile. Set() is false, with the reason in Error(), when the locale
// cannot be had.
class ScopedDesktopLocale
{
public:
    explicit ScopedDesktopLocale(const std::string& name);
    ScopedDesktopLocale(const ScopedDesktopLocale&) = delete;
    ScopedDesktopLocale& operator=(const ScopedDesktopLocale&) = delete;

    bool Set() const { return m_made && m_program.Set(); }
    const std::string& Error() const { return m_made ? m_program.Error() : m_error; }

private:
    std::string m_error;
    bool m_made;
    ScopedEnv m_language, m_everything;
    ScopedLocale m_program;
};
