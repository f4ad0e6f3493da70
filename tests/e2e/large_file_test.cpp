// Files of several megabytes, read and written in many blocks: every byte arrives, lines cut by
// a block's end included, the input's date is kept, and no temporary file stays.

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

} // namespace
