#include "StepWhen.h"

namespace
{
// How often the condition is looked at.
constexpr int kLookEveryMs = 20;
} // namespace

StepWhen::StepWhen(std::function<bool()> condition, std::function<void()> step)
    : m_condition(std::move(condition)), m_step(std::move(step))
{
    Start(kLookEveryMs);
}

void StepWhen::Notify()
{
    if (done || !m_condition())
        return;
    done = true;
    Stop();
    m_step();
}
