// Where the program keeps secrets instead of the settings file: the desktop's
// secret service. A small interface, so that tests can put an in-memory store
// in its place and the settings store never talks to the desktop directly.
#pragma once

#include <memory>
#include <wx/string.h>

class SecretStore
{
public:
    enum LookupResult
    {
        SECRET_FOUND,
        SECRET_NOT_FOUND,
        SECRET_UNAVAILABLE // the service cannot be reached or refused the request
    };

    virtual ~SecretStore() = default;

    // Each secret is filed under a name (a settings key). Implementations are
    // safe to call from any thread and never log the secret.
    virtual bool Store(const wxString& name, const wxString& secret) = 0;
    virtual LookupResult Lookup(const wxString& name, wxString& secret) = 0;
    // True also when there was nothing to remove.
    virtual bool Remove(const wxString& name) = 0;

    // The store the program uses unless a caller hands over another one: the
    // desktop keyring, created on first use. Tests replace it; null restores
    // the keyring.
    static std::shared_ptr<SecretStore> GetDefault();
    static void SetDefault(std::shared_ptr<SecretStore> store);
};
