// PendingEventPass.cpp - spares the idle pass that an event queued by a
// running handler would ask for
#include "PendingEventPass.h"

#include <wx/evtloop.h>
#include <wx/thread.h>

wxEventLoopBase* PendingEventPass::s_loop = nullptr;

PendingEventPass::PendingEventPass() : m_main(wxThread::IsMain())
{
    // Marked on the main thread only; the loop over the queued events runs
    // nowhere else.
    if (!m_main)
        return;
    m_outer = s_loop;
    s_loop = wxEventLoopBase::GetActive();
}

PendingEventPass::~PendingEventPass()
{
    if (m_main)
        s_loop = m_outer;
}

bool PendingEventPass::Covers()
{
    if (!wxThread::IsMain() || s_loop == nullptr)
        return false;
    return wxEventLoopBase::GetActive() == s_loop && !s_loop->IsYielding();
}
