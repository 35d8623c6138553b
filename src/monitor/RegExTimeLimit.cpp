/*
 * Keeps one State per thread: the first limit creates and deletes it, later ones share its
 * pointer, and each Run adds its elapsed time to it when it ends.
 */
#include "RegExTimeLimit.h"

struct RegExTimeLimit::State
{
    std::chrono::milliseconds budget;
    RegExTimeLimit::Clock::duration spent{};
    bool reached = false;
};

thread_local RegExTimeLimit::State* RegExTimeLimit::s_current = nullptr;

RegExTimeLimit::RegExTimeLimit(std::chrono::milliseconds budget)
{
    if (s_current == nullptr)
    {
        s_current = new State{budget};
        m_owner = true;
    }
    m_state = s_current;
}

RegExTimeLimit::~RegExTimeLimit()
{
    if (!m_owner)
        return;
    s_current = nullptr;
    delete m_state;
}

bool RegExTimeLimit::Reached() const
{
    return m_state->reached;
}

long RegExTimeLimit::BudgetMs() const
{
    return static_cast<long>(m_state->budget.count());
}

// The deadline leaves what earlier runs did not use: with a budget of 1000 ms and 300 ms spent, it
// lies 700 ms after the start.
RegExTimeLimit::Run::Run(RegExTimeLimit& limit)
    : m_state(*limit.m_state), m_start(Clock::now()), m_deadline(m_start + m_state.budget - m_state.spent)
{
}

RegExTimeLimit::Run::~Run()
{
    m_state.spent += Clock::now() - m_start;
}

bool RegExTimeLimit::Run::Expired()
{
    // Once set, reached stays set, and the clock is no longer read.
    if (!m_state.reached && Clock::now() >= m_deadline)
        m_state.reached = true;
    return m_state.reached;
}

bool RegExTimeLimit::Run::Over() const
{
    return m_state.reached;
}
