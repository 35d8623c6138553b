/*
 * Swaps root's file-system user id on construction and restores it on destruction, so both belong
 * on one thread.
 */
#include "ScopedUnprivilegedFiles.h"

#include <sys/fsuid.h>
#include <unistd.h>

ScopedUnprivilegedFiles::ScopedUnprivilegedFiles()
{
    if (::geteuid() == 0)
    {
        ::setfsuid(65534);
        m_active = true;
    }
}

ScopedUnprivilegedFiles::~ScopedUnprivilegedFiles()
{
    if (m_active)
        ::setfsuid(0);
}
