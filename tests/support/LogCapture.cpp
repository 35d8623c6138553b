/*
 * Puts a recording sink behind the logging service and answers questions about what reached it.
 * The service calls the sink, the sink appends to a shared State, and LogCapture reads that State.
 * The reading methods flush the service first, while DeliveredCount() and the two waits look only
 * at what has arrived by itself.
 */
#include "LogCapture.h"

#include "EventPump.h"
#include "LogSink.h"

// Owned jointly by the capture, the factory and the sink, so it lasts as long as whichever goes
// last.
struct LogCapture::State
{
    std::vector<CapturedLog> entries;
    std::vector<wxString> curl;
};

namespace
{
class CaptureSink : public LogSink
{
public:
    explicit CaptureSink(std::shared_ptr<LogCapture::State> state) : m_state(std::move(state)) {}

    void AppendLog(const wxString& line, int level, int kind) override
    {
        CapturedLog entry;
        entry.line = line;
        entry.level = level;
        entry.kind = kind;
        // The caller's text follows the first "]: " and precedes the line end.
        wxString text = line.AfterFirst(']');
        // "[date time]: Saved\n" has become ": Saved\n" and ends as "Saved". Only the first ']'
        // splits, so brackets in the caller's text survive; a line without one gives an empty
        // text.
        if (text.StartsWith(": "))
            text = text.Mid(2);
        if (text.EndsWith("\n"))
            text.RemoveLast();
        entry.text = text;
        m_state->entries.push_back(entry);
    }

    void AppendCurlLog(const wxString& text) override { m_state->curl.push_back(text); }

private:
    std::shared_ptr<LogCapture::State> m_state;
};
} // namespace

LogCapture::LogCapture() : m_state(std::make_shared<State>())
{
    // An earlier service goes first, so that the one made below gets its sink from the new
    // factory.
    if (LogManager::HasInstance())
        delete LogManager::Instance();
    std::shared_ptr<State> state = m_state;
    m_previousFactory = LogManager::SetSinkFactory([state]() -> LogSink* { return new CaptureSink(state); });
    LogManager::Instance();
}

LogCapture::~LogCapture()
{
    // The check avoids making a service merely to delete it.
    if (LogManager::HasInstance())
        delete LogManager::Instance();
    LogManager::SetSinkFactory(m_previousFactory);
}

const std::vector<CapturedLog>& LogCapture::Entries()
{
    // The reference stays tied to the live list: later messages lengthen it and Clear() empties
    // it.
    LogManager::Instance()->Flush();
    return m_state->entries;
}

size_t LogCapture::DeliveredCount() const
{
    return m_state->entries.size();
}

std::vector<wxString> LogCapture::Texts()
{
    std::vector<wxString> texts;
    for (const CapturedLog& entry : Entries())
        texts.push_back(entry.text);
    return texts;
}

const std::vector<wxString>& LogCapture::CurlTexts()
{
    LogManager::Instance()->Flush();
    return m_state->curl;
}

bool LogCapture::Contains(const wxString& fragment)
{
    for (const CapturedLog& entry : Entries())
        if (entry.text.Contains(fragment))
            return true;
    return false;
}

bool LogCapture::Contains(const wxString& fragment, int level)
{
    for (const CapturedLog& entry : Entries())
        if (entry.level == level && entry.text.Contains(fragment))
            return true;
    return false;
}

size_t LogCapture::CountLevel(int level)
{
    size_t count = 0;
    for (const CapturedLog& entry : Entries())
        if (entry.level == level)
            ++count;
    return count;
}

bool LogCapture::WaitFor(const wxString& fragment, int timeoutMs)
{
    return PumpUntil(
        [&]
        {
            for (const CapturedLog& entry : m_state->entries)
                if (entry.text.Contains(fragment))
                    return true;
            return false;
        },
        timeoutMs);
}

bool LogCapture::WaitForCount(size_t count, int timeoutMs)
{
    return PumpUntil([&] { return m_state->entries.size() >= count; }, timeoutMs);
}

void LogCapture::Clear()
{
    // Flushed first, or lines still queued would appear after the clear.
    LogManager::Instance()->Flush();
    m_state->entries.clear();
    m_state->curl.clear();
}
