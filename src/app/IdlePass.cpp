// IdlePass.cpp - numbers the toolkit's idle passes
#include "IdlePass.h"

unsigned long IdlePass::s_count = 0;
unsigned long IdlePass::s_current = 0;
int IdlePass::s_depth = 0;

IdlePass::IdlePass()
{
    ++s_depth;
    s_current = ++s_count;
}

IdlePass::~IdlePass()
{
    // A pass run inside another (a dialog's loop opened by an idle handler)
    // may have changed anything: the rest of the outer pass counts as new.
    s_current = --s_depth > 0 ? ++s_count : 0;
}

unsigned long IdlePass::Current()
{
    return s_current;
}
