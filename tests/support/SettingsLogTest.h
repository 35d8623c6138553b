// A test with a settings store loaded from its own folders and its log lines
// captured, for code that reads settings and logs what it does.
#pragma once

#include <memory>

#include "LoadedSettings.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

class SettingsLogTest : public ZvnTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<LoadedSettings> settings;
    std::unique_ptr<LogCapture> log;
};
