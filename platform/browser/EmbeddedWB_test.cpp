#include "platform/browser/EmbeddedWB.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace {

// In a child process running as `uid`: exits 1 when the browser engine was told to run
// without Chromium's sandbox, 0 when the sandbox stays on.
[[noreturn]] void prepareAs(uid_t uid) {
    ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (::geteuid() != uid && ::seteuid(uid) != 0)
        std::_Exit(3);
    browser::PrepareBrowserEngine();
    std::_Exit(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ? 1 : 0);
}

TEST(PrepareBrowserEngineTest, TheSandboxIsTurnedOffForRootAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const uid_t nobody = 65534;
    if (::geteuid() == 0 || ::geteuid() == nobody)
        EXPECT_EXIT(prepareAs(nobody), ::testing::ExitedWithCode(0), "");
    if (::geteuid() == 0)
        EXPECT_EXIT(prepareAs(0), ::testing::ExitedWithCode(1), "");
    else
        EXPECT_EXIT(prepareAs(::geteuid()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
