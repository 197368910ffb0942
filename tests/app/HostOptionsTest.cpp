// The client's command line: every flag, and the errors that stop it before it starts.
#include "HostOptions.h"

#include <gtest/gtest.h>

namespace {
// Cuts at single spaces, so two in a row would give an empty argument, while one at the end gives
// none. "--size 800" becomes "--size" and "800".
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> args;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        args.push_back(text.substr(start, end - start));
        // Steps over the space. After the last word this is size + 1, which ends the loop.
        start = end + 1;
    }
    return args;
}
} // namespace

TEST(HostOptions, DefaultsAndEveryFlag) {
    HostOptions defaults;
    std::string error;
    ASSERT_TRUE(parseHostOptions({}, defaults, error));
    EXPECT_EQ(defaults.width, 800);
    EXPECT_EQ(defaults.height, 480);
    // Zero is the value when the flag is not given; an explicit "--frames 0" or "--dt 0" is
    // refused in the test below, so the two cannot be confused.
    EXPECT_EQ(defaults.frames, 0);
    EXPECT_EQ(defaults.dt, 0);

    HostOptions o;
    ASSERT_TRUE(parseHostOptions(
        split("--assets pkg.zip --storage st --size 1280x720 --frames 300 --dt 0.05 "
              "--capture out --capture-every 10 --input in.txt --background-at 5 "
              "--background-at 50 --foreground-at 20 --recreate-context-at 30 --skip-update "
              "--window --console 10.0.0.2:6000"),
        o, error))
        << error;
    EXPECT_EQ(o.assets, "pkg.zip");
    EXPECT_EQ(o.storage, "st");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.frames, 300);
    EXPECT_DOUBLE_EQ(o.dt, 0.05);
    EXPECT_EQ(o.captureDir, "out");
    EXPECT_EQ(o.captureEvery, 10);
    EXPECT_EQ(o.inputFile, "in.txt");
    // A repeated flag adds to its list in the order given instead of replacing the earlier value.
    EXPECT_EQ(o.backgroundAt, (std::vector<long>{5, 50}));
    EXPECT_EQ(o.foregroundAt, (std::vector<long>{20}));
    EXPECT_EQ(o.recreateContextAt, (std::vector<long>{30}));
    EXPECT_TRUE(o.skipUpdate);
    EXPECT_TRUE(o.window);
    EXPECT_EQ(o.console, "10.0.0.2:6000");
    EXPECT_EQ(defaults.console, "") << "no console unless asked";
}

TEST(HostOptions, BadCommandLinesAreRefused) {
    // Each entry is a whole command line with one mistake: a missing or malformed value, a number
    // out of range or with trailing characters, an unknown flag, or a word that belongs to no
    // flag.
    const char* bad[] = {
        "--size 800",        "--size 0x480", "--size 800x",
        "--size 99999x10",   "--frames 0",   "--frames -3",
        "--frames 1e3",      "--dt 0",       "--dt -0.1",
        "--dt nan",          "--dt 0.05s",   "--capture-every 0",
        "--background-at x", "--frames",     "--assets",
        "--unknown",         "stray",        "--console :5691",
    };
    for (const char* line : bad) {
        // Fresh options and a fresh error for each line, so a message left by an earlier failure
        // cannot satisfy the check below.
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parseHostOptions(split(line), o, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}
