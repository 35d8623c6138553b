// IdlePass.h - numbers the toolkit's idle passes
#pragma once

// After every wake-up of the event loop the toolkit asks the main window's
// tools for their state, one request per tool, each of which could set
// every entry and tool. What cannot change within a pass is worked out once
// per pass: the application marks each pass while it runs.
class IdlePass
{
public:
    IdlePass();
    ~IdlePass();
    IdlePass(const IdlePass&) = delete;
    IdlePass& operator=(const IdlePass&) = delete;

    // The running pass's number; 0 outside a pass, where nothing may be
    // taken from an earlier one.
    static unsigned long Current();

private:
    static unsigned long s_count;
    static unsigned long s_current;
    static int s_depth;
};
