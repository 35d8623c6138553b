// How much work the regular expressions of one check may do. A person's
// expression over a server's text can cost work that grows faster than the
// text (a long run of what the expression begins with, tried from every
// position; nested repeats that try every way to split a run), and the
// checks run on the window's thread: so every matcher counts its work and
// gives up, as if it had found nothing, once the budget is used up.
//
// The work is counted, not timed: the steps and characters the engine passes,
// weighted by what they cost. A clock would count the time the thread waits
// for a processor and the program's own work between searches, so the same
// check would pass on a quiet machine and fail on a busy one. A count comes
// out the same on every run of the same expressions over the same text.
//
// The budget grows with the text: every text a matcher starts on (a page, a
// region, a line of the line filter) brings an allowance per character. An
// expression whose work grows with the text's length alone brings more than
// it spends and always finishes, on a page of any length; one whose work
// grows faster spends its own allowance and the base, and stops. What was
// left over by the expressions before is kept only up to the base, so an
// expression that cannot finish stops after the work of its own text and the
// base, however many rules went before it: it is the one that used the
// budget up, and the one named.
//
// The first limit made on a thread holds for everything that runs while it
// lives (a check, a try-out): the limits made meanwhile on the same thread
// join it, so that the expressions of one check share one budget, however
// many rules it has; once used up, every later expression of the check finds
// nothing at once. A matcher called outside any such scope makes its own.
// Instances on a thread end in the reverse order of their start (scopes),
// and no event loop runs while one lives: a check run from that loop would
// share its budget.
#pragma once

#include <cstddef>
#include <cstdint>

class RegExWorkLimit
{
public:
    // The work a check's expressions may do: the base, plus the allowance of
    // each character of each text they are run over.
    struct Budget
    {
        uint64_t base = 0;
        uint64_t perCharacter = 0;
    };

    // What the work units stand for: a character that the engine passes
    // costs one, a step of the engine (an item of the pattern tried, mostly
    // with a backtrack) some forty, a search started sixteen, a byte of the
    // engine's backtracking memory eight. A unit is about half a nanosecond
    // on a current processor. The base is about a tenth of a second of such
    // work; the allowance per character is some ten times what ordinary
    // rules spend (bench/RegExRunBench.cpp), so an expression that cannot
    // finish stops after about a second on a page of 10 million characters.
    static constexpr uint64_t kCharacterWork = 1;
    static constexpr uint64_t kStepWork = 40;
    static constexpr uint64_t kSearchWork = 16;
    static constexpr uint64_t kMemoryByteWork = 8;
    static constexpr Budget kBudget{250000000, 256};

    // Joins the thread's current limit, or starts one with the budget in
    // force (kBudget, unless a test set another).
    RegExWorkLimit();
    ~RegExWorkLimit();
    RegExWorkLimit(const RegExWorkLimit&) = delete;
    RegExWorkLimit& operator=(const RegExWorkLimit&) = delete;

    // Whether the budget was used up (a matcher gave up).
    bool Reached() const { return m_state->reached; }
    // The budget of the limit in force (for messages).
    Budget GetBudget() const { return m_state->budget; }
    // The work counted so far under the limit in force.
    uint64_t Spent() const { return m_state->spent; }

    // A text that a matcher starts on: its characters' allowance.
    void Allow(size_t characters) { Allow(characters, m_state->budget.perCharacter); }
    // The same for a matcher whose work per character has a known bound of
    // its own (an automaton that passes each character once): never less
    // than the budget's allowance.
    void Allow(size_t characters, uint64_t perCharacter);
    // Counts work: true once the budget is used up.
    bool Spend(uint64_t work)
    {
        State& state = *m_state;
        state.spent += work;
        if (work <= state.balance)
        {
            state.balance -= work;
            return state.reached;
        }
        state.balance = 0;
        state.reached = true;
        return true;
    }
    // An engine's own limit ended the search: an expression that cannot
    // finish ends the same way whichever limit ends it.
    void Stop() { m_state->reached = true; }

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

private:
    struct State
    {
        Budget budget;
        uint64_t balance = 0;
        uint64_t spent = 0;
        bool reached = false;
    };

    // The limit in force on this thread; null outside every scope.
    static thread_local State* s_current;

    State* m_state = nullptr;
    bool m_owner = false;
};
