// `prankhouse play` on a machine that cannot show a window: one line says so and the same frames
// run headless, printed as a scenario.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/Program.h"

using ph::test::runProgram;

TEST(Play, WithoutADisplayItSaysSoAndPlaysHeadless) {
    // No such video driver at all, and a driver that draws where nobody can see.
    for (const char* driver : {"no-such-driver", "offscreen"}) {
        std::string out;
        int status = runProgram("play", out, std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=") + driver);
        EXPECT_EQ(status, 0) << driver << ":\n" << out;
        size_t note = out.find("playing headless");
        ASSERT_NE(note, std::string::npos) << driver << ":\n" << out;
        // One line, before the run it announces.
        EXPECT_EQ(out.substr(0, note).find("t=0.000"), std::string::npos) << out;
        // From the first screen through the front end into the gameplay scene.
        EXPECT_NE(out.find("print scene.name = Splash"), std::string::npos) << out;
        EXPECT_NE(out.find("print scene.name = GamePlay"), std::string::npos) << out;
        EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
    }
}

TEST(Play, RefusesOptionsItDoesNotKnow) {
    std::string out;
    EXPECT_EQ(runProgram("play --level 11", out), 2);
    EXPECT_NE(out.find("--level takes a level number from 1 to 10"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runProgram("play --scene ../etc/passwd --headless", out), 2);
    EXPECT_NE(out.find("scene name"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runProgram("play --size 10x10 --screenshot x.png", out), 2);
}
