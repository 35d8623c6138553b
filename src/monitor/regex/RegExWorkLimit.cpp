/*
 * Keeps a per-thread balance of work for searches and computes a memory bound that grows with the
 * text. The first limit on a thread creates the state, and limits made while it lives share that
 * balance. Each text adds an allowance, in arithmetic that stops at the largest 64-bit value
 * instead of wrapping. The settings are process-wide atomics: a new state copies the budget, while
 * the memory bound is read at each call.
 */
#include "RegExWorkLimit.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace regex_work_limit
{
// The budget of the limits that start, and the memory of the searches:
// kBudget and kMemory, or a test's.
std::atomic<uint64_t> s_base{RegExWorkLimit::kBudget.base};
std::atomic<uint64_t> s_perItem{RegExWorkLimit::kBudget.perItem};
std::atomic<uint64_t> s_memoryBase{RegExWorkLimit::kMemory.base};
std::atomic<uint64_t> s_memoryPerCharacter{RegExWorkLimit::kMemory.perCharacter};

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

uint64_t SaturatingProduct(uint64_t a, uint64_t b)
{
    // Dividing first detects overflow before it happens; the zero test guards that division.
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b ? std::numeric_limits<uint64_t>::max()
                                                                  : a * b;
}
} // namespace regex_work_limit

using namespace regex_work_limit;

thread_local RegExWorkLimit::State* RegExWorkLimit::s_current = nullptr;

RegExWorkLimit::RegExWorkLimit()
{
    if (s_current == nullptr)
    {
        s_current = new State;
        s_current->budget.base = s_base.load();
        s_current->budget.perItem = s_perItem.load();
        s_current->balance = s_current->budget.base;
        m_owner = true;
    }
    m_state = s_current;
}

RegExWorkLimit::~RegExWorkLimit()
{
    if (!m_owner)
        return;
    // Lets the next limit on this thread start afresh. Limits that joined hold the same pointer,
    // so the owner must be destroyed last.
    s_current = nullptr;
    delete m_state;
}

void RegExWorkLimit::AllowItems(size_t characters, size_t items)
{
    Allow(characters, SaturatingProduct(m_state->budget.perItem, std::max<uint64_t>(items, 1)));
}

void RegExWorkLimit::Allow(size_t characters, uint64_t perCharacter)
{
    // The end of the text is a place to try too: an empty text gets the
    // allowance of one character.
    State& state = *m_state;
    const uint64_t allowance = SaturatingProduct(perCharacter, uint64_t(characters) + 1);
    // Unspent work carries over, but only up to the base plus this text's allowance. With base
    // 1000, 10 per character and 4 characters, the allowance is 50: a balance of 980 becomes 1030,
    // one of 1040 becomes 1050.
    state.balance =
        std::min(SaturatingAdd(state.balance, allowance), SaturatingAdd(state.budget.base, allowance));
}

uint64_t RegExWorkLimit::MemoryFor(size_t characters)
{
    return SaturatingAdd(s_memoryBase.load(), SaturatingProduct(s_memoryPerCharacter.load(), characters));
}

// A state that already exists keeps the budget it copied. Nested instances must end in reverse
// order to restore the right values.
RegExWorkLimit::TestBudget::TestBudget(Budget budget)
    : m_before{s_base.exchange(budget.base), s_perItem.exchange(budget.perItem)}
{
}

RegExWorkLimit::TestBudget::~TestBudget()
{
    s_base.store(m_before.base);
    s_perItem.store(m_before.perItem);
}

RegExWorkLimit::TestMemory::TestMemory(Memory memory)
    : m_before{s_memoryBase.exchange(memory.base), s_memoryPerCharacter.exchange(memory.perCharacter)}
{
}

RegExWorkLimit::TestMemory::~TestMemory()
{
    s_memoryBase.store(m_before.base);
    s_memoryPerCharacter.store(m_before.perCharacter);
}
