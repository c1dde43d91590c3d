/*
 * Checks what log calls deliver to their two outputs, the live LogCapture objects and stderr. A
 * capture collects lines from its construction to its destruction, and several may be alive at
 * once. Echoing to stderr depends both on a process-wide switch and on whether a live capture
 * silences it, so the echo test isolates the two with scopes.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(Log, CaptureRecordsLevelsAndText) {
    LogCapture capture;
    Log::info("All Object are imported");
    Log::warning("careful");
    Log::error("broken");
    Log::errorf("value {} of {}", 3, "x");

    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.lines()[0].text, "All Object are imported");
    EXPECT_EQ(capture.lines()[3].text, "value 3 of x");
    EXPECT_EQ(capture.count(LogLevel::Info), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1);
    // Log::error and Log::errorf both write at the Error level.
    EXPECT_EQ(capture.count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.contains("Object are"));
    EXPECT_FALSE(capture.contains("absent"));
    EXPECT_EQ(capture.count("o"), 3);  // "Object", "broken", "of"

    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
    // Clearing empties the list but leaves the capture listening.
    Log::infof("after {}", "clear");
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Log, EveryEntryIsOneLine) {
    LogCapture capture;
    Log::warning("first\nsecond\r\nthird");
    Log::infof("{}\n{}", "a", "b");
    ASSERT_EQ(capture.lines().size(), 2u);
    // Each line-break character becomes one space, so \r\n leaves two.
    EXPECT_EQ(capture.lines()[0].text, "first second  third");
    // Breaks are replaced after formatting, so one in the format string is caught too.
    EXPECT_EQ(capture.lines()[1].text, "a b");
}

TEST(Log, NestedCapturesEachSeeLinesWrittenWhileAlive) {
    LogCapture outer;
    Log::info("one");
    {
        LogCapture inner;
        Log::info("two");
        EXPECT_EQ(inner.lines().size(), 1u);
        EXPECT_TRUE(inner.contains("two"));
        EXPECT_FALSE(inner.contains("one"));
    }
    Log::info("three");
    // The inner capture does not take lines away from the outer one, which sees "two" as well.
    ASSERT_EQ(outer.lines().size(), 3u);
    EXPECT_EQ(outer.lines()[2].text, "three");
}

TEST(Log, CapturesMayEndOutOfOrder) {
    auto first = std::make_unique<LogCapture>();
    auto second = std::make_unique<LogCapture>();
    // The older capture goes first, so captures cannot be kept as a strict stack: ending one must
    // detach that one and leave the newer one attached.
    first.reset();
    Log::info("still captured");
    EXPECT_TRUE(second->contains("still captured"));
}

TEST(Log, EchoGoesToStderrWithLevelPrefixUnlessSilenced) {
    testing::internal::CaptureStderr();
    {
        LogCapture listening(/*silenceEcho=*/false);
        Log::warning("visible line");
    }
    {
        // The default constructor silences the echo while the capture lives.
        LogCapture silent;
        Log::error("hidden line");
    }
    // No capture is alive here, so a missing line can only be due to the switch.
    Log::setEcho(false);
    Log::info("echo off");
    // The switch is global, so it is turned back on before later tests run.
    Log::setEcho(true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[warning] visible line\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("hidden line"), std::string::npos) << err;
    EXPECT_EQ(err.find("echo off"), std::string::npos) << err;
}

TEST(Log, ConcurrentWritersLoseNoLines) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log::infof("thread {} line {}", t, i);
        });
    // Joining first means that no thread is still writing when the lines are counted: 4 threads
    // times 200 lines make 800.
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.count(LogLevel::Info), 800);
    EXPECT_EQ(capture.count("thread 3 line 199"), 1);
}

}  // namespace
}  // namespace engine
