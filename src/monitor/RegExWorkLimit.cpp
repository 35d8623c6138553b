/*
 * Keeps a thread's work balance in one State, which the first limit creates and deletes and nested
 * ones share. Allow raises the balance and Spend draws it down; new states take their budget from
 * process-wide atomics that TestBudget swaps and restores.
 */
#include "RegExWorkLimit.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace
{
// The budget of the limits that start: kBudget, or a test's.
std::atomic<uint64_t> s_base{RegExWorkLimit::kBudget.base};
std::atomic<uint64_t> s_perCharacter{RegExWorkLimit::kBudget.perCharacter};

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

uint64_t SaturatingProduct(uint64_t a, uint64_t b)
{
    // Dividing first detects an overflow before it can wrap; b is tested for zero to keep the
    // division defined.
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b ? std::numeric_limits<uint64_t>::max()
                                                                  : a * b;
}
} // namespace

thread_local RegExWorkLimit::State* RegExWorkLimit::s_current = nullptr;

RegExWorkLimit::RegExWorkLimit()
{
    if (s_current == nullptr)
    {
        s_current = new State;
        // Copied once, so a TestBudget made later leaves a running limit unchanged.
        s_current->budget.base = s_base.load();
        s_current->budget.perCharacter = s_perCharacter.load();
        s_current->balance = s_current->budget.base;
        m_owner = true;
    }
    m_state = s_current;
}

RegExWorkLimit::~RegExWorkLimit()
{
    if (!m_owner)
        return;
    s_current = nullptr;
    delete m_state;
}

void RegExWorkLimit::Allow(size_t characters, uint64_t perCharacter)
{
    // The end of the text is a place to try too: an empty text gets the
    // allowance of one character.
    State& state = *m_state;
    const uint64_t allowance =
        SaturatingProduct(std::max(perCharacter, state.budget.perCharacter), uint64_t(characters) + 1);
    // With the default budget, 999 characters allow 256,000: a full balance of 250,000,000 becomes
    // 250,256,000, and a second such text with nothing spent leaves it there. reached is not
    // cleared.
    state.balance =
        std::min(SaturatingAdd(state.balance, allowance), SaturatingAdd(state.budget.base, allowance));
}

RegExWorkLimit::TestBudget::TestBudget(Budget budget)
    : m_before{s_base.exchange(budget.base), s_perCharacter.exchange(budget.perCharacter)}
{
}

// Nested instances must end in reverse order, or an outer budget is not restored.
RegExWorkLimit::TestBudget::~TestBudget()
{
    s_base.store(m_before.base);
    s_perCharacter.store(m_before.perCharacter);
}
