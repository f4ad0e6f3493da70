// Files of several megabytes, read and written in many blocks: every byte arrives, lines cut by
// a block's end included, the input's date is kept, and no temporary file stays.

#include <unistd.h>

#include <gtest/gtest.h>

#include "converter_scenario.h"

namespace {

const timespec kStamp = {981173106, 123456789}; // an old time, to the nanosecond

// About 3 MB of short CR LF lines, with a few trailing blanks to trim.
std::string DosLines() {
    std::string s;
    for (int i = 0; s.size() < 3u * 1024 * 1024; ++i)
        s += "line " + std::to_string(i) + (i % 7 == 0 ? " of text  \r\n" : " of text\r\n");
    return s;
}

std::string Trimmed(const std::string& dos, const std::string& end) {
    std::string s;
    size_t from = 0;
    for (size_t at; (at = dos.find("\r\n", from)) != std::string::npos; from = at + 2) {
        size_t stop = at;
        while (stop > from && dos[stop - 1] == ' ')
            --stop;
        s += dos.substr(from, stop - from) + end;
    }
    return s;
}

struct LargeCase {
    const char* name;
    std::vector<std::string> args;
    Files before;
    std::string checked; // the file whose bytes and date are looked at
    std::string expect;
    size_t files; // in the directory afterwards: no temporary file stays
};

TEST(LargeFiles, EveryByteArrivesAndTheDateIsKept) {
    const std::string dos = DosLines();
    const std::string unix = Trimmed(dos, "\n");
    const std::string again = Trimmed(dos, "\r\n");
    const std::vector<LargeCase> cases = {
        {"InPlace", {"A.TXT", "/U"}, {{"A.TXT", dos}}, "A.TXT", unix, 1},
        {"IntoNewFile", {"A.TXT", "B.TXT"}, {{"A.TXT", unix}}, "B.TXT", again, 2},
        {"OverLongerFile",
         {"A.TXT", "B.TXT", "/U"},
         {{"A.TXT", dos}, {"B.TXT", dos + dos}},
         "B.TXT",
         unix,
         2},
        {"GrowingInPlace", {"A.TXT"}, {{"A.TXT", unix}}, "A.TXT", again, 1},
    };
    for (const LargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Scenario s{c.name, c.args};
        s.before = c.before;
        const RunResult got = RunScenarioIn(dir, s, [](const TempDir& d) {
            SetModified(d / "A.TXT", kStamp.tv_sec, kStamp.tv_nsec);
        });
        EXPECT_EQ(got.exitCode, 0) << got.err;
        EXPECT_EQ(got.err, "");
        EXPECT_TRUE(ReadFileBytes(dir / c.checked) == c.expect);
        EXPECT_TRUE(SameTime(Modified(dir / c.checked), kStamp)) << "the input's date is kept";
        EXPECT_EQ(ListDirectory(dir.path()).size(), c.files);
    }
}

// A file is written a whole 256 KB block at a time, every write but the last: a line that fills
// a block waits for the next write, whether its characters are copied whole or put one by one
// (the tabs that /T expands).
TEST(LargeFiles, EveryWriteButTheLastIsAWholeBlock) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    std::string tabs;
    for (int i = 0; tabs.size() < 700u * 1024; ++i)
        tabs += "a\tline\tof " + std::to_string(i) + "\r\n";
    const std::vector<std::vector<std::string>> switches = {{}, {"/U"}, {"/T"}, {"/T", "/U"}};
    for (const std::vector<std::string>& extra : switches) {
        std::string words;
        for (const std::string& w : extra)
            words += " " + w;
        SCOPED_TRACE("switches:" + words);
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", tabs);
        const RunResult got = RunShellLine(
            dir, "strace -qq -y -e trace=write -o trace.log \"$LT\" A.TXT B.TXT /Q" + words +
                     "; echo $? >rc; grep -v '^write([12]<' trace.log | sed 's/.*= //' >sizes; rm "
                     "trace.log");
        EXPECT_EQ(got.exitCode, 0) << got.err;
        EXPECT_EQ(ReadFileBytes(dir / "rc"), "0\n");
        std::vector<size_t> sizes;
        const std::string listed = ReadFileBytes(dir / "sizes");
        for (size_t from = 0, at; (at = listed.find('\n', from)) != std::string::npos;
             from = at + 1)
            sizes.push_back(std::stoul(listed.substr(from, at - from)));
        ASSERT_GE(sizes.size(), 3u);
        size_t total = 0, partial = 0;
        for (size_t k = 0; k < sizes.size(); ++k) {
            total += sizes[k];
            if (k + 1 < sizes.size() && sizes[k] != 256u * 1024) ++partial;
        }
        EXPECT_EQ(partial, 0u) << "of " << sizes.size() << " writes";
        EXPECT_EQ(total, ReadFileBytes(dir / "B.TXT").size());
    }
}

} // namespace
