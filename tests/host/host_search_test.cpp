// The host's directory searches and canonical names, on real files in a fresh directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lfn/directory_search.h"
#include "platform/find_layout.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_wildcard_match.h"

using namespace common;
using namespace lfn;

namespace {

// The answer of the last operation or search call made by a test.
uint16_t Outcome = 0;

struct MatchCase {
    const char* pattern;
    const char* name;
    bool match;
};

const MatchCase kMatches[] = {
    {"*.*", "README", true},
    {"*.*", "a.b.c", true},
    {"*", "anything.at.all", true},
    {"*.TXT", "a.txt", true},
    {"*.TXT", "A.TXT.BAK", false},
    {"*.TXT", "notes.old.txt", true},
    {"*.TXT", "TXT", false},
    {"*.", "README", true},
    {"*.", "README.TXT", false},
    {"README.*", "README", true},
    {"README.*", "readme.md", true},
    {"A?.TXT", "AB.TXT", true},
    {"A?.TXT", "A.TXT", true},
    {"A?.TXT", "ABC.TXT", false},
    {"??", "A", true},
    {"??", "ABC", false},
    {"A*B", "AxxB", true},
    {"A*B", "AxxBx", false},
    {"*.HTM", "page.html", false},
    {"*.HTM*", "page.html", true},
    {"long name.txt", "LONG NAME.TXT", true},
    {"\xE4*", "\xE4X", true},
};

TEST(DosWildcardMatch, MatchesAsWindowsDoesWithoutRegardToCase) {
    for (const MatchCase& c : kMatches)
        EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.match)
            << c.pattern << " against " << c.name;
}

class HostSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char t[] = "/tmp/hostsearchXXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
        ASSERT_EQ(getcwd(saved, sizeof saved), saved);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        for (const char* f :
             {"a.txt", "B.TXT", "Long file name.txt", "NOEXT", ".hidden.txt", "x.TEXT"})
            std::ofstream(f) << "x";
        mkdir("OLD.TXT", 0755);
        mkdir("sub", 0755);
        mkdir(".git", 0755);
        symlink(".", "loop");
        symlink("a.txt", "link.txt");
        symlink("missing", "dangling.txt");
    }
    void TearDown() override {
        ASSERT_EQ(chdir(saved), 0);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::vector<std::string> Short(const char* pattern, uint16_t mask) {
        std::vector<std::string> names;
        uint8_t dta[kDtaSize];
        DosSetTransferArea(dta);
        DosAnswer a = DosFindFirst(pattern, mask);
        while (!a.Carry) {
            names.emplace_back(reinterpret_cast<char*>(dta + kDtaNameOffset));
            a = DosFindNext();
        }
        lastCode = a.Ax;
        return names;
    }
    std::vector<std::string> Long(const char* pattern, uint8_t mask) {
        std::vector<std::string> names;
        uint8_t record[kFindDataSize];
        uint16_t flags = 0;
        DosAnswer a = DosLfnFindFirst(pattern, 0, mask, 1, record, flags);
        if (a.Carry) {
            lastCode = a.Ax;
            return names;
        }
        const uint16_t handle = a.Ax;
        while (!a.Carry) {
            names.emplace_back(reinterpret_cast<char*>(record + kFindLongNameOffset));
            a = DosLfnFindNext(handle, 1, record, flags);
        }
        lastCode = a.Ax;
        EXPECT_FALSE(DosLfnFindClose(handle).Carry);
        return names;
    }
    using Names = std::vector<std::string>;
    std::string dir;
    char saved[4096];
    uint16_t lastCode = 0;
};

TEST_F(HostSearchTest, TheLongSearchDeliversHostNamesInOrderAndHidesDotNames) {
    if (!HostLongNamesOffered()) GTEST_SKIP() << "long names are switched off";
    EXPECT_EQ(Long("*.TXT", 0x00), (Names{"B.TXT", "Long file name.txt", "a.txt"}));
    EXPECT_EQ(lastCode, 18);
    EXPECT_EQ(Long("*.TXT", 0x10), (Names{"B.TXT", "Long file name.txt", "OLD.TXT", "a.txt"}));
    EXPECT_EQ(Long("*.TXT", 0x02), (Names{".hidden.txt", "B.TXT", "Long file name.txt", "a.txt"}));
    EXPECT_EQ(Long("*.*", 0x10), (Names{".", "..", "B.TXT", "Long file name.txt", "NOEXT",
                                        "OLD.TXT", "a.txt", "sub", "x.TEXT"}));
    EXPECT_EQ(Long("*.NONE", 0x10), Names{});
    EXPECT_EQ(lastCode, 2);
    EXPECT_EQ(Long("nodir\\*.*", 0x10), Names{});
    EXPECT_EQ(lastCode, 3);
    EXPECT_EQ(Long("SUB\\*.*", 0x10), (Names{".", ".."}));
    EXPECT_EQ(Long("D:\\*.*", 0x10), Names{});
    EXPECT_EQ(lastCode, 15);
}

TEST_F(HostSearchTest, TheLongSearchGivesAShortNameOnlyWhereCaseDiffers) {
    if (!HostLongNamesOffered()) GTEST_SKIP() << "long names are switched off";
    uint8_t record[kFindDataSize];
    uint16_t flags = 7;
    DosAnswer a = DosLfnFindFirst("a.txt", 0, 0, 1, record, flags);
    ASSERT_FALSE(a.Carry);
    EXPECT_STREQ(reinterpret_cast<char*>(record + kFindShortNameOffset), "A.TXT");
    EXPECT_EQ(record[0], 0x20);
    EXPECT_EQ(record[32], 1); // one byte long
    EXPECT_EQ(flags, 0);
    (void)DosLfnFindClose(a.Ax);
    a = DosLfnFindFirst("B.TXT", 0, 0, 1, record, flags);
    ASSERT_FALSE(a.Carry);
    EXPECT_STREQ(reinterpret_cast<char*>(record + kFindShortNameOffset), "");
    (void)DosLfnFindClose(a.Ax);
}

TEST_F(HostSearchTest, OpenLongSearchesAreLimitedUntilTheyAreClosed) {
    if (!HostLongNamesOffered()) GTEST_SKIP() << "long names are switched off";
    uint8_t record[kFindDataSize];
    uint16_t flags = 0;
    std::vector<uint16_t> handles;
    for (;;) {
        const DosAnswer a = DosLfnFindFirst("*.*", 0, 0x10, 1, record, flags);
        if (a.Carry) {
            EXPECT_EQ(a.Ax, 4);
            break;
        }
        EXPECT_NE(a.Ax, 0);
        handles.push_back(a.Ax);
        ASSERT_LT(handles.size(), 10000u);
    }
    EXPECT_GE(handles.size(), 64u);
    EXPECT_FALSE(DosLfnFindClose(handles.back()).Carry);
    EXPECT_TRUE(DosLfnFindClose(handles.back()).Carry);
    const DosAnswer again = DosLfnFindFirst("*.*", 0, 0x10, 1, record, flags);
    EXPECT_FALSE(again.Carry);
    handles.back() = again.Ax;
    for (uint16_t h : handles)
        (void)DosLfnFindClose(h);
}

TEST_F(HostSearchTest, TheShortSearchSeesOnly83NamesInUpperCase) {
    EXPECT_EQ(Short("*.TXT", 0x00), (Names{"A.TXT", "B.TXT"}));
    EXPECT_EQ(lastCode, 18);
    EXPECT_EQ(Short("*.*", 0x10), (Names{".", "..", "A.TXT", "B.TXT", "NOEXT", "OLD.TXT", "SUB"}));
    // DOS matching: "*" alone stands for names without an extension ("." and ".." have none).
    EXPECT_EQ(Short("*", 0x10), (Names{".", "..", "NOEXT", "SUB"}));
    EXPECT_EQ(Short("*", 0x00), (Names{"NOEXT"}));
    EXPECT_EQ(Short("?.TXT", 0x00), (Names{"A.TXT", "B.TXT"}));
    EXPECT_EQ(Short("A*B.TXT", 0x00), (Names{"A.TXT"}));
    EXPECT_EQ(Short("*.NONE", 0x10), Names{});
    EXPECT_EQ(lastCode, 18);
    EXPECT_EQ(Short("NODIR\\*.*", 0x10), Names{});
    EXPECT_EQ(lastCode, 3);
}

TEST_F(HostSearchTest, SearchesThroughTheServicesFallBackWhenLongNamesAreOff) {
    CountedString pattern;
    Assign(pattern, "*.TXT");
    FindRecord record;
    ShortSearchRecord shortRecord;
    std::vector<std::string> names;
    Outcome = FindFirstEntry(pattern, 0, record, shortRecord).Error();
    while (Outcome == 0) {
        names.emplace_back(record.LongName.Text, record.LongName.Length);
        Outcome = FindNextEntry(record, shortRecord).Error();
    }
    if (HostLongNamesOffered())
        EXPECT_EQ(names, (Names{"B.TXT", "Long file name.txt", "a.txt"}));
    else
        EXPECT_EQ(names, (Names{"A.TXT", "B.TXT"}));
}

TEST_F(HostSearchTest, FilesMadeWhileASearchIsOpenAreNotDelivered) {
    uint8_t dta[kDtaSize];
    DosSetTransferArea(dta);
    DosAnswer a = DosFindFirst("*.TXT", 0);
    ASSERT_FALSE(a.Carry);
    ASSERT_STREQ(reinterpret_cast<char*>(dta + kDtaNameOffset), "A.TXT");
    std::ofstream("NEW.TXT") << "x";
    rename("B.TXT", "Z.TXT");
    std::vector<std::string> names{reinterpret_cast<char*>(dta + kDtaNameOffset)};
    while (!(a = DosFindNext()).Carry)
        names.emplace_back(reinterpret_cast<char*>(dta + kDtaNameOffset));
    // B.TXT was renamed away before it was delivered; the new names are not seen.
    EXPECT_EQ(names, (Names{"A.TXT"}));
}

TEST_F(HostSearchTest, CanonicalNamesAreBuiltFromTheText) {
    char out[128];
    DosAnswer a = DosTrueName("\\\\SERVER\\VOL", out);
    EXPECT_TRUE(a.Carry);
    EXPECT_EQ(a.Ax, 3);
    EXPECT_EQ(DosTrueName("D:\\X", out).Ax, 15);
    ASSERT_FALSE(DosTrueName("c:/a/./b/../c", out).Carry);
    EXPECT_STREQ(out, "C:\\A\\C");
    ASSERT_FALSE(DosTrueName("sub\\x.txt", out).Carry);
    std::string expected = "C:" + dir + "/SUB/X.TXT";
    for (char& c : expected)
        c = c == '/' ? '\\' : static_cast<char>(toupper(c));
    EXPECT_EQ(std::string(out), expected);
    ASSERT_FALSE(DosTrueName("C:\\..", out).Carry);
    EXPECT_STREQ(out, "C:\\");
}

} // namespace

TEST_F(HostSearchTest, TheRootHasNoDotEntries) {
    // A DOS root directory holds no "." and "..": a walk from C:\ must not climb out of it.
    const auto dots = [](const Names& names) {
        return std::count(names.begin(), names.end(), ".") +
               std::count(names.begin(), names.end(), "..");
    };
    EXPECT_EQ(dots(Short("C:\\*.*", 0x10)), 0);
    EXPECT_EQ(dots(Short("SUB\\*.*", 0x10)), 2);
    if (!HostLongNamesOffered()) return;
    EXPECT_EQ(dots(Long("C:\\*.*", 0x10)), 0);
    EXPECT_EQ(dots(Long("SUB\\*.*", 0x10)), 2);
}

TEST_F(HostSearchTest, TheOldestShortSearchIsForgottenFirst) {
    // DOS never closes a short search, so the host keeps the last 4096 and drops the oldest.
    uint8_t oldest[kDtaSize];
    uint8_t second[kDtaSize];
    uint8_t scratch[kDtaSize];
    DosSetTransferArea(oldest);
    ASSERT_FALSE(DosFindFirst("*.TXT", 0).Carry);
    DosSetTransferArea(second);
    ASSERT_FALSE(DosFindFirst("*.TXT", 0).Carry);
    DosSetTransferArea(scratch);
    for (int i = 2; i < 4096; ++i)
        ASSERT_FALSE(DosFindFirst("*.TXT", 0).Carry);
    DosSetTransferArea(oldest);
    EXPECT_FALSE(DosFindNext().Carry) << "forgotten while fewer than 4096 were open";
    DosSetTransferArea(scratch);
    ASSERT_FALSE(DosFindFirst("*.TXT", 0).Carry);
    DosSetTransferArea(oldest);
    const DosAnswer gone = DosFindNext();
    EXPECT_TRUE(gone.Carry);
    EXPECT_EQ(gone.Ax, 18);
    DosSetTransferArea(second);
    EXPECT_FALSE(DosFindNext().Carry) << "the second oldest went before the oldest";
}
