// The proxy password that the desktop keyring keeps: asked for once, on the
// keyring's own thread (KeyringQueue), the first time a transfer through a
// proxy with a user name (or the settings dialog) needs it, and kept.
//
// A transfer waits for the answer on its own thread, kWait at most from
// the moment the keyring was asked: a keyring that has not answered by then,
// or that could not be reached (no secret service on the session bus yet),
// costs one yellow line in the log, and the transfers go on without its
// password until it answers. One that could not be reached is asked again
// by the first transfer (or window) that needs it kAskAgainAfter or later
// after its answer, not by every one: a keyring the session starts late
// serves the later checks. (Transfers wait for that question again, unless
// the keyring's last answer came only after they had stopped waiting.) The
// window's thread never waits: it is called back once the answer is
// there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

class SecretStore;

class ProxyPasswordLookup : public std::enable_shared_from_this<ProxyPasswordLookup>
{
public:
    // How long a transfer waits at most for the keyring's first answer: as
    // long as for the desktop's notification service.
    static constexpr std::chrono::milliseconds kWait{10000};

    // How long the answer that the keyring could not be reached holds.
    static constexpr std::chrono::milliseconds kAskAgainAfter{5000};

    using Answered = std::function<void(bool found, const wxString& secret)>;
    // The clock the time since that answer is read from (tests move it).
    using Now = std::function<std::chrono::steady_clock::time_point()>;

    // store may be null: then the keyring holds nothing. wait: how long a
    // transfer waits for the first answer (tests shorten it). now: the
    // steady clock unless given.
    static std::shared_ptr<ProxyPasswordLookup> Create(std::shared_ptr<SecretStore> store,
                                                       std::chrono::milliseconds wait = kWait, Now now = {});

    // Any thread but the window's: the keyring's password (true), or false
    // when it holds none, cannot be reached, or has not answered in time;
    // asks it unless it was asked. Waits as described above, or until
    // abandon (polled) says so.
    bool Wait(wxString& secret, const std::function<bool()>& abandon = {});

    // The window's thread: calls done there with the keyring's answer, at
    // once when it is known, else once it comes (asking the keyring unless
    // it was asked). Never called after the program's event loop has ended.
    void WhenAnswered(Answered done);

    // The answer, when the keyring gave one; asks nothing.
    bool Known(bool& found, wxString& secret) const;

    // A password the keyring has just taken (empty: removed): the answer
    // from now on, whatever an older question still brings.
    void Stored(const wxString& secret);

private:
    ProxyPasswordLookup(std::shared_ptr<SecretStore> store, std::chrono::milliseconds wait, Now now);
    // Caller holds m_mutex.
    void AskLocked();
    void Answer(unsigned generation, int result, const wxString& secret);

    std::shared_ptr<SecretStore> m_store;
    const std::chrono::milliseconds m_wait;
    const Now m_now;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_answered = false;
    bool m_found = false;
    // The answer was that the keyring could not be reached, at that time
    // of m_now.
    bool m_unreachable = false;
    std::chrono::steady_clock::time_point m_unreachableAt;
    // The last answer came kWait or later after its question (on m_now).
    bool m_answeredLate = false;
    // How long transfers wait for the question now asked.
    std::chrono::milliseconds m_waitNow;
    wxString m_secret;
    // Questions asked before the last Stored() bring an answer of the past.
    unsigned m_generation = 0;
    std::chrono::steady_clock::time_point m_askedAt, m_askedAtNow;
    // A transfer went without the password and said so: once until the
    // keyring answers again.
    bool m_withoutTold = false;
    std::vector<Answered> m_waiting;
};
