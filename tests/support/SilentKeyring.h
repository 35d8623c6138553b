// A desktop keyring that never answers, for tests of the whole program, as a
// keyring that the session starts on demand and that does not come up: a
// private D-Bus session bus of its own (not the test process's session bus),
// on which it takes the secret service's name and records every call made to
// it, answering none. The test hands Address() to the program it starts.
// Stop() or the destructor takes the bus away, which ends the calls still
// waiting with an error.
//
//   SilentKeyring keyring;
//   std::string why;
//   ASSERT_TRUE(keyring.Start(why)) << why;
//   ... start the program with DBUS_SESSION_BUS_ADDRESS=keyring.Address() ...
//   EXPECT_TRUE(keyring.Calls().empty());
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class TempDir;

class SilentKeyring
{
public:
    SilentKeyring();
    ~SilentKeyring();
    SilentKeyring(const SilentKeyring&) = delete;
    SilentKeyring& operator=(const SilentKeyring&) = delete;

    // False, with the reason, when the bus does not start or the name is
    // taken.
    bool Start(std::string& why);
    void Stop();

    const std::string& Address() const { return m_address; }
    // The calls received so far, "interface.member" each, in order.
    std::vector<std::string> Calls() const;

private:
    struct Inside;
    std::unique_ptr<TempDir> m_dir;
    pid_t m_busPid = -1;
    std::string m_address;
    std::unique_ptr<Inside> m_inside;
};
