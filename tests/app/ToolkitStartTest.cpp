// The program starts the toolkit without its OpenGL support, which it never
// uses and which costs about half its memory, unless the user set the
// toolkit's switch; the programs it starts later see the environment as it
// was.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ZelvanorApp.h"

TEST(ToolkitStart, WithoutOpenGLUnlessTheUserSetTheSwitch)
{
    const char* const kUnset = nullptr;
    const struct
    {
        const char* before; // the user's value, or none
        const char* during; // what the toolkit's start sees
    } cases[] = {{kUnset, "disable"}, {"", ""}, {"always", "always"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before ? c.before : "(unset)");
        // The process's own setters: the toolkit's takes "" for none.
        if (c.before)
            ::setenv("GDK_GL", c.before, 1);
        else
            ::unsetenv("GDK_GL");
        std::string seen = "(unset)";
        EXPECT_TRUE(ZelvanorApp::StartWithoutOpenGL(
            [&seen]
            {
                if (const char* value = std::getenv("GDK_GL"))
                    seen = value;
                return true;
            }));
        EXPECT_EQ(c.during, seen);
        const char* after = std::getenv("GDK_GL");
        if (c.before)
            EXPECT_STREQ(c.before, after);
        else
            EXPECT_EQ(nullptr, after);
        EXPECT_FALSE(ZelvanorApp::StartWithoutOpenGL([] { return false; })) << "the start's own answer";
    }
    ::unsetenv("GDK_GL");
}
