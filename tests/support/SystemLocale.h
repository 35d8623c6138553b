// Tests that switch the program's language need the system locale of that
// language (say "de_DE.UTF-8"). When the machine lacks it, it is generated
// once with localedef into a folder of the build tree, and LOCPATH points
// this test process there; no root rights or system change are needed.
#pragma once

#include <string>

// True when the locale can be used by this process; otherwise false with the
// reason in error.
bool EnsureSystemLocale(const std::string& name, std::string& error);

// The C library's number format (LC_NUMERIC) for the span of a scope, as a
// desktop's locale sets it; made with EnsureSystemLocale when the machine
// lacks it. Set() is false, with the reason in Error(), when it could not be
// set.
class ScopedNumericLocale
{
public:
    explicit ScopedNumericLocale(const std::string& name);
    ~ScopedNumericLocale();
    ScopedNumericLocale(const ScopedNumericLocale&) = delete;
    ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;

    bool Set() const { return m_set; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_old;
    std::string m_error;
    bool m_set = false;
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
