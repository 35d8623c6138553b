// Runs a step inside whichever event loop is running (a pop-up menu's own, a
// drag's or a modal window's among them) once a condition holds: the way a
// test acts while the toolkit waits for the user.
#pragma once

#include <functional>

#include <wx/timer.h>

class StepWhen : public wxTimer
{
public:
    StepWhen(std::function<bool()> condition, std::function<void()> step);
    void Notify() override;

    bool done = false;

private:
    std::function<bool()> m_condition;
    std::function<void()> m_step;
};
