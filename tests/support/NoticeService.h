// A notification service of the test's own on the process's private D-Bus
// session (PrivateBus): it takes the name of the desktop's notification
// service, records every notice and close request in the order they arrive,
// and answers a notice as the test says: at once, some time later (each on
// its own, still in order), one at a time taking some time over each, like a
// daemon that handles one notice after the other, or not until the test
// answers it (never, like a hung service). It runs on a thread of its own,
// so it answers also while the test's event loop does not run (a test of the
// real program polls the screen meanwhile). Stop() or the destructor takes it
// off the bus again.
//
//   NoticeService service;
//   std::string why;
//   ASSERT_TRUE(service.Start(why)) << why;
//   service.SetAnswer(NoticeService::Answer::Never);
//   ... show notices ...
//   ASSERT_TRUE(service.WaitForCount(3));
//   service.AnswerHeld(1);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestLimits.h"

class NoticeService
{
public:
    enum class Answer
    {
        AtOnce,
        Late,     // each the delay given after it came, in the order the notices came
        OneByOne, // one after the other, each the delay given after the one before (or after it came)
        Never,    // held until AnswerHeld (or never)
    };

    struct Notice
    {
        std::string application, summary, body, icon;
        uint32_t replaces = 0;
        int urgency = -1; // the hint's byte, -1 without one
        int timeoutMs = 0;
        uint32_t id = 0; // the number the service gives it (when it answers)
    };

    NoticeService();
    ~NoticeService();
    NoticeService(const NoticeService&) = delete;
    NoticeService& operator=(const NoticeService&) = delete;

    // False, with the reason, when the bus cannot be had or the name is taken.
    bool Start(std::string& why);
    // Leaves the bus; notices still waiting for their answer never get one.
    void Stop();

    // How later notices are answered (delayMs for Answer::Late and OneByOne).
    void SetAnswer(Answer answer, int delayMs = 0);
    // Answers the oldest count notices held (Answer::Never), in order.
    void AnswerHeld(size_t count);
    // How many notices the service has answered so far.
    size_t AnsweredCount() const;

    // Everything received so far, in order.
    std::vector<Notice> Received() const;
    // The numbers of the close requests received so far, in order.
    std::vector<uint32_t> Closed() const;
    // Waits (running the toolkit's event loop) until count notices arrived.
    bool WaitForCount(size_t count, int timeoutMs = kEffectMs) const;
    // The same for close requests.
    bool WaitForClosed(size_t count, int timeoutMs = kEffectMs) const;

private:
    struct Inside;
    std::unique_ptr<Inside> m_inside;
};
