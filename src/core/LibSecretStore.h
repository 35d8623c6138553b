// The desktop keyring through libsecret (the freedesktop secret service on
// the session bus, such as gnome-keyring). Secrets are filed under the
// program's name and the settings key they replace.
#pragma once

#include "SecretStore.h"

class LibSecretStore : public SecretStore
{
public:
    LibSecretStore();
    ~LibSecretStore() override;

    bool Store(const wxString& name, const wxString& secret) override;
    LookupResult Lookup(const wxString& name, wxString& secret) override;
    bool Remove(const wxString& name) override;

private:
    // Holds the session bus connection (opaque here to keep GLib out of the
    // headers), see the source for why.
    bool Connect();
    void* m_bus = nullptr;
};
