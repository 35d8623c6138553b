// A settings store of its own for each test, loaded from a file in the
// test's folder, with helpers to plant and inspect raw values.
#pragma once

#include <memory>
#include <string>

#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "TempDir.h"
#include "TestEnvironment.h"

class SettingsTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        m_path = Dir().File("Zelvanor.ini");
    }

    void TearDown() override
    {
        m_store.reset();
        ZvnTest::TearDown();
    }

    // Loads the store from the test's settings file, written first when
    // content is given.
    AppConfigManager& Open(const std::string& content = std::string())
    {
        m_store.reset(); // saves the previous store before the file is replaced
        if (!content.empty())
            WriteFileBytes(m_path, content);
        m_store = std::make_unique<AppConfigManager>();
        m_store->Load(m_path);
        return *m_store;
    }

    // Saves and reopens, as at the next start.
    AppConfigManager& Reopen()
    {
        m_store.reset();
        m_store = std::make_unique<AppConfigManager>();
        m_store->Load(m_path);
        return *m_store;
    }

    AppConfigManager& Store() { return *m_store; }
    wxConfigBase& Cfg() { return *m_store->GetConfig(); }
    const wxString& SettingsPath() const { return m_path; }

    // The stored text of a key without recording anything; "<missing>" when
    // the key is absent.
    std::string Raw(const wxString& key)
    {
        if (!Cfg().HasEntry(key))
            return "<missing>";
        wxString value;
        const bool expand = Cfg().IsExpandingEnvVars();
        Cfg().SetExpandEnvVars(false);
        Cfg().Read(key, &value);
        Cfg().SetExpandEnvVars(expand);
        return std::string(value.utf8_str());
    }

    void Put(const wxString& key, const wxString& value) { Cfg().Write(key, value); }
    // The text as a file written by hand holds it: unescaped, so that its
    // variables expand when it is read.
    void PutAsByHand(const wxString& key, const wxString& value)
    {
        const bool expand = Cfg().IsExpandingEnvVars();
        Cfg().SetExpandEnvVars(false);
        Cfg().Write(key, value);
        Cfg().SetExpandEnvVars(expand);
    }
    void Put(const wxString& key, long value) { Cfg().Write(key, value); }

private:
    wxString m_path;
    std::unique_ptr<AppConfigManager> m_store;
};
