// How much work and memory the backtracking searches of one check may take.
//
// Most expressions run on RE2, whose time grows with the text alone and
// needs no bound. The others (back references, lookaround and the like) run
// on PCRE2, which backtracks: over a server's text such a search can cost
// work that grows faster than the text (nested repeats that try every way to
// split a run), and the checks run on the window's thread. So the engine
// counts its work and gives up, as if it had found nothing, once the budget
// is used up; and it stops when it needs more memory than the text allows.
//
// The work is counted, not timed: the steps and characters the engine
// passes, weighted by what they cost. A clock would count the time the
// thread waits for a processor, so the same check would pass on a quiet
// machine and fail on a busy one; a count comes out the same on every run.
//
// The budget grows with the text and with the expression: every text a
// search starts on (a page, a region, a line of the line filter) brings an
// allowance for each of its characters and each item of the expression. A
// backtracking search whose work grows with the text's length alone tries at
// most a few of its items per character, brings more than it spends and
// always finishes, on a page of any length; one whose work grows faster
// spends its own allowance and the base, and stops: after about a second on
// a page of 10 million characters. What the expressions before it left over
// is kept only up to the base, so an expression that cannot finish stops
// after the work of its own text and the base, however many rules went
// before it: it is the one that used the budget up, and the one named.
//
// The first limit made on a thread holds for everything that runs while it
// lives (a check, a try-out): the limits made meanwhile on the same thread
// join it, so that the expressions of one check share one budget; once used
// up, every later backtracking search of the check finds nothing at once. A
// search called outside any such scope makes its own. Instances on a thread
// end in the reverse order of their start (scopes), and no event loop runs
// while one lives: a check run from that loop would share its budget.
#pragma once

#include <cstddef>
#include <cstdint>

class RegExWorkLimit
{
public:
    // The work a check's searches may do: the base, plus for each character
    // of each text they run over the allowance of each item of the
    // expression.
    struct Budget
    {
        uint64_t base = 0;
        uint64_t perItem = 0;
    };
    // The memory one search may keep for backtracking, in bytes: the base
    // plus so much for each character of its text.
    struct Memory
    {
        uint64_t base = 0;
        uint64_t perCharacter = 0;
    };

    // What the work units stand for, about half a nanosecond of a current
    // processor each: a character that the engine passes costs one, a step
    // (an item of the pattern tried, with the engine's call to count it)
    // twelve, a search started sixteen. The base is about a tenth of a
    // second of such work. An item is allowed two steps and their
    // characters for each character of the text (bench/RegExRunBench.cpp).
    static constexpr uint64_t kCharacterWork = 1;
    static constexpr uint64_t kStepWork = 12;
    static constexpr uint64_t kSearchWork = 16;
    static constexpr Budget kBudget{250000000, 2 * (kStepWork + kCharacterWork)};
    // A repeated group keeps some ten bytes for each repeat in the JIT's
    // stack: a page of 10 million characters may keep some 300 MB.
    static constexpr Memory kMemory{64 * 1024 * 1024, 24};

    enum Stopped
    {
        STOPPED_NOT = 0,
        STOPPED_WORK,   // the budget was used up
        STOPPED_MEMORY, // a search needed more memory than its text allows
    };

    // Joins the thread's current limit, or starts one with the budget in
    // force (kBudget, unless a test set another).
    RegExWorkLimit();
    ~RegExWorkLimit();
    RegExWorkLimit(const RegExWorkLimit&) = delete;
    RegExWorkLimit& operator=(const RegExWorkLimit&) = delete;

    // Whether a search was stopped, and why.
    bool Reached() const { return m_state->stopped != STOPPED_NOT; }
    Stopped Reason() const { return m_state->stopped; }
    // The budget of the limit in force.
    Budget GetBudget() const { return m_state->budget; }
    // The work counted so far under the limit in force.
    uint64_t Spent() const { return m_state->spent; }

    // A text that a backtracking search starts on: its characters'
    // allowance for an expression of this many items.
    void AllowItems(size_t characters, size_t items);
    // The same for a matcher whose work per character has a bound of its own
    // (an automaton that passes each character once).
    void Allow(size_t characters, uint64_t perCharacter);
    // Counts work: true once the budget is used up.
    bool Spend(uint64_t work)
    {
        State& state = *m_state;
        state.spent += work;
        if (work <= state.balance)
        {
            state.balance -= work;
            return state.stopped != STOPPED_NOT;
        }
        state.balance = 0;
        if (state.stopped == STOPPED_NOT)
            state.stopped = STOPPED_WORK;
        return true;
    }
    // A search was stopped otherwise: by the engine's memory, or by a limit
    // of the engine's own.
    void Stop(Stopped reason)
    {
        if (m_state->stopped == STOPPED_NOT)
            m_state->stopped = reason;
    }

    // The memory a search over a text of so many characters may keep.
    static uint64_t MemoryFor(size_t characters);

    // For tests: the budget of the limits that start while it lives.
    class TestBudget
    {
    public:
        explicit TestBudget(Budget budget);
        ~TestBudget();
        TestBudget(const TestBudget&) = delete;
        TestBudget& operator=(const TestBudget&) = delete;

    private:
        Budget m_before;
    };
    // For tests: the memory of the searches while it lives.
    class TestMemory
    {
    public:
        explicit TestMemory(Memory memory);
        ~TestMemory();
        TestMemory(const TestMemory&) = delete;
        TestMemory& operator=(const TestMemory&) = delete;

    private:
        Memory m_before;
    };

private:
    struct State
    {
        Budget budget;
        uint64_t balance = 0;
        uint64_t spent = 0;
        Stopped stopped = STOPPED_NOT;
    };

    // The limit in force on this thread; null outside every scope.
    static thread_local State* s_current;

    State* m_state = nullptr;
    bool m_owner = false;
};
