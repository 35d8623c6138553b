// A settings store loaded from the test's own folders for the span of a
// scope: any store left over is deleted first, and this one is deleted (and
// so saved into the test's folders) at the end.
#pragma once

class wxConfigBase;
class AppConfigManager;

class LoadedSettings
{
public:
    LoadedSettings();
    ~LoadedSettings();
    LoadedSettings(const LoadedSettings&) = delete;
    LoadedSettings& operator=(const LoadedSettings&) = delete;

    AppConfigManager* Store() const;
    // The backend, for writing fixture values and reading what code stored.
    wxConfigBase* Config() const;
};
