// The fixture of the tests that watch the whole program on a desktop of its
// own (BatchOnScreen): the batch is made for each case and taken down, the
// program first, before the program fixture ends.
#pragma once

#include <memory>

#include "BatchOnScreen.h"
#include "ProgramTestSupport.h"

class BatchProgramFixture : public program_test::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        m_batch = std::make_unique<BatchOnScreen>(ZVN_PROGRAM, DataDir(), m_work);
    }
    void TearDown() override
    {
        m_batch.reset();
        ProgramFixture::TearDown();
    }

    std::unique_ptr<BatchOnScreen> m_batch;
};
