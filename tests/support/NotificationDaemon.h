// A real notification service for tests: dunst on the process's private
// D-Bus session (PrivateBus), printing every notification it receives, which
// the test then reads back. Stop() takes the service off the bus again, so
// that showing a notification fails.
//
//   NotificationDaemon daemon;
//   std::string why;
//   ASSERT_TRUE(daemon.Start(why)) << why;
//   ... show a notification ...
//   ASSERT_TRUE(daemon.WaitForCount(1));
//   EXPECT_EQ("Zelvanor Success", daemon.Received()[0].summary);
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "TestLimits.h"

class TempDir;

class NotificationDaemon
{
public:
    struct Notice
    {
        std::string summary, body, icon, urgency; // urgency: LOW, NORMAL or CRITICAL
        long timeoutMs = 0;
    };

    NotificationDaemon();
    ~NotificationDaemon();
    NotificationDaemon(const NotificationDaemon&) = delete;
    NotificationDaemon& operator=(const NotificationDaemon&) = delete;

    // False, with the reason, when the bus or dunst does not come up. The
    // notices show on the given X display (":N"), else on the test's own.
    bool Start(std::string& why, const std::string& display = std::string());
    void Stop();

    // Everything received so far, in order.
    std::vector<Notice> Received() const;
    // Waits (running the toolkit's event loop) until count notices arrived.
    bool WaitForCount(size_t count, int timeoutMs = kEffectMs) const;

private:
    std::unique_ptr<TempDir> m_dir;
    std::string m_output;
    pid_t m_pid = -1;
};
