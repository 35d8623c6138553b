// An in-memory keyring for tests: what the program stores stays in the
// process, and a test can make the keyring unreachable, or hold its answers
// as a keyring does that never answers (until the test lets them go).
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "SecretStore.h"

class MemorySecretStore : public SecretStore
{
public:
    // Holds the store's calls while it lives (see SetHeld), and lets them go
    // at its end, however the test ends, or before with Release(). The hold
    // ends by itself after atMost: code that waits for the keyring where it
    // must not then fails its test instead of hanging it.
    class Hold
    {
    public:
        explicit Hold(MemorySecretStore& store, std::chrono::milliseconds atMost = std::chrono::minutes(1));
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void Release();

    private:
        MemorySecretStore& m_store;
        std::mutex m_mutex;
        std::condition_variable m_ended;
        bool m_released = false;
        std::thread m_watchdog;
    };

    bool Store(const wxString& name, const wxString& secret) override;
    LookupResult Lookup(const wxString& name, wxString& secret) override;
    bool Remove(const wxString& name) override;

    // While unavailable every call fails as with no secret service.
    void SetAvailable(bool available);
    // While held every call waits (counted already) until the hold ends. A
    // test ends every hold it began: the keyring's calls run one after the
    // other on one thread for the whole process.
    void SetHeld(bool held);
    size_t Count() const;
    int Lookups() const;
    int Stores() const;
    // Calls waiting in a hold now.
    int Waiting() const;

private:
    // Caller holds m_lock, which it may give up meanwhile.
    void WaitWhileHeld(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_lock;
    std::condition_variable m_released;
    std::map<wxString, wxString> m_secrets;
    bool m_available = true;
    bool m_held = false;
    int m_lookups = 0;
    int m_stores = 0;
    int m_waiting = 0;
};
