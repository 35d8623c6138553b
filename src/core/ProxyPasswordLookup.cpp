/*
 * Fetches one secret through KeyringQueue and shares the answer among transfer threads, which
 * block in Wait(), and the window, which leaves a callback through WhenAnswered(). Both go through
 * AskLocked(), which posts a lookup only when no question is pending or answered; Answer() then
 * records the result, wakes the waiting threads and passes the callbacks to CallBack(). Stored()
 * takes the same way out without a lookup and outdates a question still under way. The state is
 * guarded by m_mutex, while log lines and callbacks are left until it is released.
 */
#include "ProxyPasswordLookup.h"

#include <algorithm>
#include <utility>

#include <wx/intl.h>

#include "KeyringQueue.h"
#include "LogManager.h"
#include "SecretStore.h"
#include "SettingKeys.h"

namespace
{
using Clock = std::chrono::steady_clock;

// How often a waiting transfer looks whether it is to give up.
constexpr std::chrono::milliseconds kAbandonPoll{100};

// On the window's thread, unless the program's event loop has ended.
void CallBack(std::vector<ProxyPasswordLookup::Answered> calls, bool found, const wxString& secret)
{
    if (calls.empty())
        return;
    const auto shared = std::make_shared<std::vector<ProxyPasswordLookup::Answered>>(std::move(calls));
    // A deep copy, so that the window's thread shares no string buffer with the thread that
    // brought the answer.
    const wxString copy = secret.Clone();
    KeyringQueue::ToWindow(
        [shared, found, copy]
        {
            for (const ProxyPasswordLookup::Answered& call : *shared)
                call(found, copy);
        });
}
} // namespace

std::shared_ptr<ProxyPasswordLookup> ProxyPasswordLookup::Create(std::shared_ptr<SecretStore> store,
                                                                 std::chrono::milliseconds wait, Now now)
{
    return std::shared_ptr<ProxyPasswordLookup>(
        new ProxyPasswordLookup(std::move(store), wait, std::move(now)));
}

ProxyPasswordLookup::ProxyPasswordLookup(std::shared_ptr<SecretStore> store, std::chrono::milliseconds wait,
                                         Now now)
    : m_store(std::move(store)), m_wait(wait), m_now(now ? std::move(now) : Now(&Clock::now)), m_waitNow(wait)
{
}

void ProxyPasswordLookup::AskLocked()
{
    // An answer that the keyring could not be reached holds for a while:
    // asked again by every transfer, it would cost a call each.
    if (m_answered && m_unreachable && m_now() - m_unreachableAt >= kAskAgainAfter)
    {
        m_asked = false;
        m_answered = false;
        m_unreachable = false;
        // A keyring whose last answer came only after the transfers had
        // stopped waiting (a call that timed out) would hold them that long
        // again at each question: they go on at once, and its answer serves
        // those after it.
        m_waitNow = m_answeredLate ? std::chrono::milliseconds::zero() : m_wait;
    }
    if (m_asked)
        return;
    m_asked = true;
    // Two clocks: the deadline in Wait() runs on the real one, since the condition variable sleeps
    // by it, while lateness and the age of an answer are measured on m_now.
    m_askedAt = Clock::now();
    m_askedAtNow = m_now();
    if (!m_store)
    {
        // Counts as answered with nothing found rather than as unreachable, so it never expires
        // and no warning is logged.
        m_answered = true;
        return;
    }
    // The queued job keeps the store alive but not this object: if that is gone by the time the
    // lookup returns, the result is dropped.
    const std::weak_ptr<ProxyPasswordLookup> self = weak_from_this();
    const std::shared_ptr<SecretStore> store = m_store;
    const unsigned generation = m_generation;
    KeyringQueue::Post(
        [self, store, generation]
        {
            wxString secret;
            const SecretStore::LookupResult result = store->Lookup(SettingKeys::ProxyPassword, secret);
            if (const std::shared_ptr<ProxyPasswordLookup> lookup = self.lock())
                lookup->Answer(generation, result, secret);
        });
}

void ProxyPasswordLookup::Answer(unsigned generation, int result, const wxString& secret)
{
    std::vector<Answered> waiting;
    const bool found = result == SecretStore::SECRET_FOUND;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A question posted in generation 0 is outdated once Stored() has made it 1; without this
        // test its old result would replace the newer password.
        if (generation != m_generation || m_answered)
            return;
        m_answered = true;
        m_found = found;
        m_unreachable = result == SecretStore::SECRET_UNAVAILABLE;
        // With a wait of 10 s, an answer after 12 s is late and one after 3 s is not.
        m_answeredLate = m_now() - m_askedAtNow >= m_wait;
        if (m_unreachable)
            m_unreachableAt = m_now();
        else
            m_withoutTold = false;
        m_secret = found ? secret.Clone() : wxString();
        waiting.swap(m_waiting);
        m_changed.notify_all();
    }
    CallBack(std::move(waiting), found, secret);
}

bool ProxyPasswordLookup::Wait(wxString& secret, const std::function<bool()>& abandon)
{
    bool overdue = false;
    bool tell = false;
    bool found = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        AskLocked();
        // Counted from the question, not from this call: with a wait of 10 s, a transfer arriving
        // 4 s after the question waits 6 s at most.
        const Clock::time_point deadline = m_askedAt + m_waitNow;
        while (!m_answered)
        {
            // Runs with m_mutex held, so abandon must not call back into this object.
            if (abandon && abandon())
                return false;
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
            {
                // The transfers after this one go on without waiting.
                overdue = true;
                break;
            }
            // Sleeps 100 ms at most, so that abandon is polled even when nothing is notified; the
            // loop tests m_answered again after each wake-up.
            m_changed.wait_until(lock, std::min(deadline, now + kAbandonPoll));
        }
        found = m_answered && m_found;
        if (found)
            secret = m_secret.Clone();
        else if (overdue || m_unreachable)
        {
            // Read and set under the lock, so that of several transfers giving up together only
            // one writes the log line.
            tell = !m_withoutTold;
            m_withoutTold = true;
        }
    }
    if (tell && overdue)
        LogManager::Instance()->AddLog(_("The desktop keyring does not answer; checks through the proxy go "
                                         "without its password until it does."),
                                       LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    else if (tell)
        LogManager::Instance()->AddLog(_("The desktop keyring cannot be reached; checks through the proxy go "
                                         "without its password until it can."),
                                       LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    return found;
}

void ProxyPasswordLookup::WhenAnswered(Answered done)
{
    bool found = false;
    wxString secret;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        AskLocked();
        if (!m_answered)
        {
            m_waiting.push_back(std::move(done));
            return;
        }
        found = m_found;
        secret = m_secret.Clone();
    }
    // Called after the lock is released, so done may use this object again.
    done(found, secret);
}

bool ProxyPasswordLookup::Known(bool& found, wxString& secret) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_answered)
        return false;
    found = m_found;
    secret = m_secret.Clone();
    return true;
}

void ProxyPasswordLookup::Stored(const wxString& secret)
{
    std::vector<Answered> waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_asked = true;
        m_answered = true;
        m_found = !secret.empty();
        // An answer not marked unreachable is never asked for again by AskLocked(), so the stored
        // password stays.
        m_unreachable = false;
        m_withoutTold = false;
        m_secret = secret.Clone();
        waiting.swap(m_waiting);
        m_changed.notify_all();
    }
    CallBack(std::move(waiting), !secret.empty(), secret);
}
