#include "SettingsLogTest.h"

void SettingsLogTest::SetUp()
{
    ZvnTest::SetUp();
    settings = std::make_unique<LoadedSettings>();
    log = std::make_unique<LogCapture>();
}

void SettingsLogTest::TearDown()
{
    // The capture goes before the store whose lines it may still receive.
    log.reset();
    settings.reset();
    ZvnTest::TearDown();
}
