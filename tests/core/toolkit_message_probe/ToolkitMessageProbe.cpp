// A test program of its own, built on the shared test main, whose one test
// passes: a GLib or GTK message planted while no test runs (as the program
// sets up or ends) must fail the program all the same. What is planted, and
// when, comes from the environment:
//   ZVN_PLANT_AT     "setup" or "exit" (anything else: nothing is planted)
//   ZVN_PLANT_DOMAIN the log domain (empty: none)
//   ZVN_PLANT_LEVEL  "warning" or "critical"
//   ZVN_PLANT_TEXT   the message
#include <cstdlib>
#include <cstring>

#include <glib.h>
#include <gtest/gtest.h>

namespace
{
const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void PlantAt(const char* moment)
{
    if (std::strcmp(Env("ZVN_PLANT_AT"), moment) != 0)
        return;
    const char* domain = Env("ZVN_PLANT_DOMAIN");
    const GLogLevelFlags level =
        std::strcmp(Env("ZVN_PLANT_LEVEL"), "critical") == 0 ? G_LOG_LEVEL_CRITICAL : G_LOG_LEVEL_WARNING;
    g_log(*domain != '\0' ? domain : nullptr, level, "%s", Env("ZVN_PLANT_TEXT"));
}

class Planting : public testing::Environment
{
public:
    void SetUp() override { PlantAt("setup"); }
    void TearDown() override { PlantAt("exit"); }
};

testing::Environment* const planting = testing::AddGlobalTestEnvironment(new Planting);
} // namespace

TEST(ToolkitMessageProbe, Passes)
{
    SUCCEED();
}
