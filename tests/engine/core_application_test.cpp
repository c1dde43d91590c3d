/*
 * Exercises the application's static quit flag, frame rate setting and address opening. Because
 * that state is static, the first fixture resets it before and after a test and swaps in an opener
 * that records addresses instead of launching a program. An address check then has two outcomes:
 * the opener received the address, or a single warning was logged. The second fixture leaves the
 * default opener in place and steers it through PATH to a scratch folder.
 */
#include "engine/core/application.h"

#include "engine/core/log.h"
#include "core_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace engine {
namespace {

using testing_support::readFile;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::writeFile;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::resetQuit();
        Application::setTargetFrameRate(-1);
        // The lambda captures this, so it must not outlive the fixture; TearDown replaces it for
        // that reason. openerResult is read at call time, which lets a test change it after SetUp.
        Application::setOpener([this](const std::string& url) {
            opened.push_back(url);
            return openerResult;
        });
    }
    void TearDown() override {
        // An empty function brings back the default opener, which PlatformOpenerTest relies on
        // when it runs later in the same process.
        Application::setOpener({});
        Application::resetQuit();
        Application::setTargetFrameRate(-1);
    }

    std::vector<std::string> opened;
    bool openerResult = true;
    LogCapture log;
};

TEST_F(ApplicationTest, QuitIsRequestedUntilReset) {
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::resetQuit();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, TargetFrameRateNonPositiveMeansPlatformDefault) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::setTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Starting from 60 shows that 0 really changes the setting back to -1 instead of being
    // ignored.
    Application::setTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::setTargetFrameRate(-7);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

TEST_F(ApplicationTest, OpensOnlyAbsoluteWebAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // Accepted rows have http or https in either letter case, then // and a non-empty host. The
    // row with an embedded NUL passes its length, 22, because a plain literal would stop at the
    // NUL and leave an acceptable address.
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1&r=2#frag", true},
        {"HTTPS://EXAMPLE.COM/Store", true},
        {"HtTp://host.example:8080/x", true},
        {"https://[::1]:443/", true},
        {"https://play.example/store/apps/details?id=com.maker.carshow", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"http://:80/", false},
        {"https://example.com:80a/", false},
        {"https://user@evil.example", false},
        {"https:example.com", false},
        {"http:/example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nInjected", false},
        {"https://example.com\t", false},
        {" https://example.com", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://ex\x01" "ample.com", false},
        {"https://ex\xc3\xa4mple.com", false},
        {"example.com", false},
        {"/relative/path", false},
        {"../up", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.url << '"');
        // Both recorders carry over between rows, so without clearing them an earlier row's
        // address or warning would count against this one.
        opened.clear();
        log.clear();
        EXPECT_EQ(Application::openAddress(c.url), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
            // With position 0, rfind can match only at the start, so this is a prefix test.
            EXPECT_EQ(log.lines()[0].text.rfind("refused to open address: ", 0), 0u) << log.lines()[0].text;
        }
    }
}

TEST_F(ApplicationTest, OpenerFailureIsReturned) {
    openerResult = false;
    EXPECT_FALSE(Application::openAddress("https://example.com"));
    // One recorded call shows that the false came from the opener, not from the address check, and
    // that there was no retry.
    EXPECT_EQ(opened.size(), 1u);
}

// The default opener, against stand-ins for xdg-open found through PATH.
class PlatformOpenerTest : public ::testing::Test {
protected:
    ScratchDir bin;
    LogCapture log;
};

TEST_F(PlatformOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    const auto record = bin / "opened.txt";
    const auto script = bin / "xdg-open";
    // The script records its argument count and first argument under a temporary name, then
    // renames the file, so the waiting loop below cannot see a half-written record. It calls mv by
    // full path because PATH holds just the scratch folder.
    writeFile(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$CARSHOW_OPEN_RECORD.tmp\"\n"
                      "/bin/mv \"$CARSHOW_OPEN_RECORD.tmp\" \"$CARSHOW_OPEN_RECORD\"\n");
    ::chmod(script.c_str(), 0755);
    ScopedEnv path("PATH", bin.path().string());
    ScopedEnv out("CARSHOW_OPEN_RECORD", record.string());

    // Shell metacharacters are legal in a path; a shell would split or expand them.
    const std::string url = "https://example.com/a;b&c|d$(id)`id`'q'\"*\"";
    ASSERT_TRUE(Application::openAddress(url));

    // The script may still be running when openAddress returns, so the test polls for the record.
    // The deadline keeps a missing record from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The leading 1 is the argument count; an address split at a space or semicolon would change
    // it or shorten the text.
    EXPECT_EQ(readFile(record), "1|" + url);
    EXPECT_TRUE(log.lines().empty());
    Application::quit();  // also collects the finished child
    Application::resetQuit();
}

TEST_F(PlatformOpenerTest, MissingOpenerProgramFailsWithOneError) {
    ScopedEnv path("PATH", bin.path().string());  // an empty folder: no xdg-open
    EXPECT_FALSE(Application::openAddress("https://example.com"));
    ASSERT_EQ(log.lines().size(), 1u);
    // A failed launch is an error, while a refused address is a warning.
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.contains("xdg-open"));
}

}  // namespace
}  // namespace engine
