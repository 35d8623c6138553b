// How long the regular expressions of one check may run. A person's
// expression over a server's text can cost time that grows with the square
// of the text's length (a long run of what the expression begins with, tried
// from every position), and the checks run on the window's thread: so every
// matcher counts its time against a limit and gives up, as if it had found
// nothing, once the limit is used up.
//
// The first limit made on a thread holds for everything that runs while it
// lives (a check, a try-out): the limits made meanwhile on the same thread
// join it, so that the expressions of one check share one budget, however
// many rules it has. A matcher called outside any such scope makes its own.
// Instances on a thread end in the reverse order of their start (scopes),
// and no event loop runs while one lives: a check run from that loop would
// share its limit.
#pragma once

#include <chrono>
#include <cstddef>

class RegExTimeLimit
{
public:
    using Clock = std::chrono::steady_clock;

    // The time the regular expressions of one check may take together: a
    // key pressed meanwhile waits that long at most. The expressions of a
    // check over a page of 10 million characters take some 20 ms each.
    static constexpr std::chrono::milliseconds kBudget{1000};

    // Joins the thread's current limit, or starts one with this budget.
    explicit RegExTimeLimit(std::chrono::milliseconds budget = kBudget);
    ~RegExTimeLimit();
    RegExTimeLimit(const RegExTimeLimit&) = delete;
    RegExTimeLimit& operator=(const RegExTimeLimit&) = delete;

    // Whether a matcher gave up at the limit.
    bool Reached() const;
    // The budget of the limit in force, in milliseconds (for messages).
    long BudgetMs() const;

private:
    struct State;

public:
    // One matcher at work: the time from its start to its end counts
    // against the limit.
    class Run
    {
    public:
        explicit Run(RegExTimeLimit& limit);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // Reads the clock: true once the limit is used up (the limit then
        // counts as reached).
        bool Expired();
        // Counts steps of work (a character or a state passed, a callout)
        // and reads the clock after every so many, well within a
        // millisecond: true when it found the limit used up.
        bool Step(size_t steps)
        {
            m_steps += steps;
            if (m_steps < kStepsBetweenClockReads)
                return false;
            m_steps = 0;
            return Expired();
        }
        // Whether the limit was found used up, without reading the clock.
        bool Over() const;

    private:
        static constexpr size_t kStepsBetweenClockReads = 1 << 16;

        State& m_state;
        Clock::time_point m_start;
        Clock::time_point m_deadline;
        size_t m_steps = 0;
    };

private:
    // The limit in force on this thread; null outside every scope.
    static thread_local State* s_current;

    State* m_state = nullptr;
    bool m_owner = false;
};
