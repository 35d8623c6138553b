// An in-memory keyring for tests: what the program stores stays in the
// process, and a test can make the keyring unreachable.
#pragma once

#include <map>
#include <mutex>

#include "SecretStore.h"

class MemorySecretStore : public SecretStore
{
public:
    bool Store(const wxString& name, const wxString& secret) override;
    LookupResult Lookup(const wxString& name, wxString& secret) override;
    bool Remove(const wxString& name) override;

    // While unavailable every call fails as with no secret service.
    void SetAvailable(bool available);
    size_t Count() const;
    int Lookups() const;

private:
    mutable std::mutex m_lock;
    std::map<wxString, wxString> m_secrets;
    bool m_available = true;
    int m_lookups = 0;
};
