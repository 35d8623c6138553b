/*
 * Keeps secrets in a map and answers calls from it, under one mutex that also guards the flags and
 * counters. Store, Lookup and Remove take the same path: they count themselves, wait out a hold,
 * and only then look at availability and the map. A Hold raises the held flag and starts a
 * watchdog thread, which lowers it on release or at the time limit, whichever comes first.
 */
#include "MemorySecretStore.h"

MemorySecretStore::Hold::Hold(MemorySecretStore& store, std::chrono::milliseconds atMost) : m_store(store)
{
    store.SetHeld(true);
    m_watchdog = std::thread(
        [this, atMost]
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ended.wait_for(lock, atMost, [this] { return m_released; });
            m_store.SetHeld(false);
        });
}

MemorySecretStore::Hold::~Hold()
{
    Release();
}

// The mutex is freed before the join, as the watchdog needs it to wake and finish; a second call
// finds nothing to join.
void MemorySecretStore::Hold::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_ended.notify_all();
    if (m_watchdog.joinable())
        m_watchdog.join();
}

// The wait gives up m_lock, so SetHeld and the counters stay reachable from other threads during a
// hold.
void MemorySecretStore::WaitWhileHeld(std::unique_lock<std::mutex>& lock)
{
    ++m_waiting;
    m_released.wait(lock, [this] { return !m_held; });
    --m_waiting;
}

bool MemorySecretStore::Store(const wxString& name, const wxString& secret)
{
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_stores;
    WaitWhileHeld(lock);
    if (!m_available)
        return false;
    m_secrets[name] = secret;
    return true;
}

SecretStore::LookupResult MemorySecretStore::Lookup(const wxString& name, wxString& secret)
{
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_lookups;
    WaitWhileHeld(lock);
    if (!m_available)
        return SECRET_UNAVAILABLE;
    const auto it = m_secrets.find(name);
    if (it == m_secrets.end())
        return SECRET_NOT_FOUND;
    secret = it->second;
    return SECRET_FOUND;
}

bool MemorySecretStore::Remove(const wxString& name)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // A removal counts as a store; removing an unknown name still succeeds.
    ++m_stores;
    WaitWhileHeld(lock);
    if (!m_available)
        return false;
    m_secrets.erase(name);
    return true;
}

void MemorySecretStore::SetAvailable(bool available)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_available = available;
}

void MemorySecretStore::SetHeld(bool held)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_held = held;
    m_released.notify_all();
}

size_t MemorySecretStore::Count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_secrets.size();
}

int MemorySecretStore::Lookups() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lookups;
}

int MemorySecretStore::Stores() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stores;
}

int MemorySecretStore::Waiting() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_waiting;
}
