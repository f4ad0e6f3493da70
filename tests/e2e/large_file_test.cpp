// Files of several megabytes, written in many blocks: every byte arrives, and the file takes no
// more space on the disk than its bytes need once the run is over (space reserved ahead of a
// large output is given back when it is closed).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "converter_scenario.h"

namespace {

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

// No more blocks than the bytes fill, and a little for the file system's own records.
void ExpectNoSpaceBeyondEnd(const std::string& path) {
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
    const long long needed = (static_cast<long long>(st.st_size) + 4095) / 4096 * 4096;
    EXPECT_LE(static_cast<long long>(st.st_blocks) * 512, needed + 64 * 1024) << path;
}

struct LargeCase {
    const char* name;
    std::vector<std::string> args;
    Files before;
    std::string checked; // the file whose bytes and space are looked at
    std::string expect;
    size_t files; // in the directory afterwards: no temporary file stays
};

TEST(LargeFiles, EveryByteArrivesAndNoSpaceIsKeptBeyondTheEnd) {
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
        const RunResult got = RunScenarioIn(dir, s);
        EXPECT_EQ(got.exitCode, 0) << got.err;
        EXPECT_EQ(got.err, "");
        EXPECT_TRUE(ReadFileBytes(dir / c.checked) == c.expect);
        ExpectNoSpaceBeyondEnd(dir / c.checked);
        EXPECT_EQ(ListDirectory(dir.path()).size(), c.files);
    }
}

} // namespace
