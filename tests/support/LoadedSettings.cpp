/*
 * Replaces the process-wide settings store for an object's span; both accessors ask the singleton
 * anew on each call, so no pointer is kept here.
 */
#include "LoadedSettings.h"

#include <gtest/gtest.h>

#include "AppConfigManager.h"

LoadedSettings::LoadedSettings()
{
    delete AppConfigManager::Instance();
    EXPECT_TRUE(AppConfigManager::Instance()->Load(wxEmptyString));
}

LoadedSettings::~LoadedSettings()
{
    delete AppConfigManager::Instance();
}

AppConfigManager* LoadedSettings::Store() const
{
    return AppConfigManager::Instance();
}

wxConfigBase* LoadedSettings::Config() const
{
    return AppConfigManager::Instance()->GetConfig();
}
