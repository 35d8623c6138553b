// Root ignores file modes. For the span of a check of file permissions this
// thread acts on files as an ordinary user (the file-system user id is per
// thread); for any other user it does nothing, the modes already apply.
#pragma once

class ScopedUnprivilegedFiles
{
public:
    ScopedUnprivilegedFiles();
    ~ScopedUnprivilegedFiles();
    ScopedUnprivilegedFiles(const ScopedUnprivilegedFiles&) = delete;
    ScopedUnprivilegedFiles& operator=(const ScopedUnprivilegedFiles&) = delete;

private:
    bool m_active = false;
};
