#include "ToolkitMessages.h"

#include <cstring>
#include <mutex>

#include <glib.h>
#include <gtest/gtest.h>

namespace
{
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Kept()
{
    static std::vector<std::string> kept;
    return kept;
}

// Messages kept up to here were judged with a test or set aside below.
size_t& JudgedUntil()
{
    static size_t judged = 0;
    return judged;
}

// Messages that came while no test ran: as the program set up, between two
// tests (fixtures of the whole suite, listeners) or after the last one.
std::vector<std::string>& Outside()
{
    static std::vector<std::string> outside;
    return outside;
}

void SetAsideSinceLastTest()
{
    for (std::string& message : ToolkitMessages::Since(JudgedUntil()))
        Outside().push_back(std::move(message));
}

std::string FieldText(const GLogField* fields, gsize count, const char* key)
{
    for (gsize i = 0; i < count; ++i)
    {
        if (std::strcmp(fields[i].key, key) != 0 || fields[i].value == nullptr)
            continue;
        const char* value = static_cast<const char*>(fields[i].value);
        return fields[i].length < 0 ? std::string(value)
                                    : std::string(value, static_cast<size_t>(fields[i].length));
    }
    return std::string();
}

GLogWriterOutput KeepWarnings(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0)
    {
        const std::string domain = FieldText(fields, count, "GLIB_DOMAIN");
        const std::string message = FieldText(fields, count, "MESSAGE");
        const std::string text = domain.empty() ? message : domain + ": " + message;
        std::lock_guard<std::mutex> guard(Lock());
        Kept().push_back(text);
    }
    return g_log_writer_default(level, fields, count, data);
}

class FailOnMessages : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        SetAsideSinceLastTest();
        m_before = ToolkitMessages::Count();
    }

    // Called before the result is printed (listeners hear of a test's end in
    // reverse order), so that the failure shows with the test.
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& message : ToolkitMessages::Since(m_before))
            if (!ToolkitMessages::IsToolkitOwn(message))
                ADD_FAILURE() << "The toolkit complained while the test ran: " << message;
        JudgedUntil() = ToolkitMessages::Count();
    }

private:
    size_t m_before = 0;
};
} // namespace

void ToolkitMessages::Install()
{
    g_log_set_writer_func(KeepWarnings, nullptr, nullptr);
}

size_t ToolkitMessages::Count()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Kept().size();
}

std::vector<std::string> ToolkitMessages::Since(size_t count)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (count >= Kept().size())
        return {};
    return std::vector<std::string>(Kept().begin() + static_cast<long>(count), Kept().end());
}

void ToolkitMessages::Forget(size_t count)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (count < Kept().size())
        Kept().resize(count);
    if (JudgedUntil() > Kept().size())
        JudgedUntil() = Kept().size();
}

bool ToolkitMessages::IsToolkitOwn(const std::string& message)
{
    return message == "Gtk: gtk_notebook_get_tab_label: assertion 'list != NULL' failed";
}

std::vector<std::string> ToolkitMessages::OutsideTests()
{
    SetAsideSinceLastTest();
    JudgedUntil() = Count();
    std::vector<std::string> complaints;
    for (const std::string& message : Outside())
        if (!IsToolkitOwn(message))
            complaints.push_back(message);
    Outside().clear();
    return complaints;
}

testing::TestEventListener* ToolkitMessages::Listener()
{
    return new FailOnMessages;
}
