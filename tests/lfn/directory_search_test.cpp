// Directory searches over a scripted machine: the long-name search first, the short-name search
// where long names are not offered, and the release of long-name searches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lfn/directory_search.h"
#include "lfn/file_error.h"
#include "tests/lfn/fake_dos.h"

namespace {

std::string Str(const CountedString& s) {
    return std::string(s.Text, s.Length);
}
std::string Str(const ShortCountedName& s) {
    return std::string(s.Text, s.Length);
}
CountedString Counted(const std::string& text) {
    CountedString s;
    s.Length = 0;
    AppendBytes(s, text.data(), static_cast<uint16_t>(text.size()));
    return s;
}

// Every name a search delivers, until its first nonzero FileError; that code is kept.
struct SearchRun {
    std::vector<std::string> Names;
    uint16_t EndCode = 0;
};

SearchRun Collect(const std::string& pattern, uint8_t mask, FindRecord& record,
                  ShortSearchRecord& shortRecord) {
    SearchRun run;
    FindFirstEntry(Counted(pattern), mask, record, shortRecord);
    while (FileError == 0) {
        run.Names.push_back(Str(record.LongName));
        FindNextEntry(record, shortRecord);
    }
    run.EndCode = FileError;
    return run;
}

class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFake();
        std::memset(&record, 0x55, sizeof record);
        std::memset(&shortRecord, 0x55, sizeof shortRecord);
    }
    FindRecord record;
    ShortSearchRecord shortRecord;
};

TEST_F(SearchTest, LongNamesComeBackAsCountedStringsWithTheirHandle) {
    Fake().LongEntries = {{"A.TXT", "", 0x20}, {"Long Name.text", "LONGNA~1.TEX", 0x21}};
    FindFirstEntry(Counted("*.*"), 0x10, record, shortRecord);
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(Str(record.LongName), "A.TXT");
    EXPECT_EQ(Str(record.ShortName), "");
    EXPECT_EQ(SearchHandleOf(record), 1);
    EXPECT_EQ(ReadLe16(record.NameFlags), 3);
    FindNextEntry(record, shortRecord);
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(Str(record.LongName), "Long Name.text");
    EXPECT_EQ(Str(record.ShortName), "LONGNA~1.TEX");
    EXPECT_EQ(record.Attributes[0], 0x21);
    EXPECT_EQ(ReadLe16(record.NameFlags), 1);
    // What the system left beyond the name's 255 bytes stays as it was.
    EXPECT_EQ(record.LongNameTail[0], 0xEE);
    EXPECT_EQ(Fake().ShortFirstCalls, 0);
}

TEST_F(SearchTest, AnEndedLongSearchIsClosedAtOnceAndStaysEnded) {
    Fake().LongEntries = {{"A.TXT"}, {"B.TXT"}};
    const SearchRun run = Collect("*.TXT", 0x00, record, shortRecord);
    EXPECT_EQ(run.Names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(run.EndCode, 18);
    EXPECT_EQ(Fake().ClosedHandles, std::vector<uint16_t>{1});
    EXPECT_TRUE(Fake().OpenLongSearches.empty());
    EXPECT_EQ(SearchHandleOf(record), kSearchEnded);
    FindNextEntry(record, shortRecord);
    EXPECT_EQ(FileError, 18);
    EndSearch(record);
    EXPECT_EQ(Fake().ClosedHandles.size(), 1u);
    EXPECT_EQ(Fake().ShortNextCalls, 0);
}

TEST_F(SearchTest, ASearchLeftBeforeItsEndIsClosedByEndSearch) {
    Fake().LongEntries = {{"A.TXT"}, {"B.TXT"}};
    FindFirstEntry(Counted("*.TXT"), 0x00, record, shortRecord);
    ASSERT_EQ(FileError, 0);
    FileError = 77;
    EndSearch(record);
    EXPECT_EQ(FileError, 77);
    EXPECT_EQ(Fake().ClosedHandles, std::vector<uint16_t>{1});
    EndSearch(record);
    EXPECT_EQ(Fake().ClosedHandles.size(), 1u);
}

TEST_F(SearchTest, ManySearchesInTurnNeverHoldMoreThanOneHandle) {
    Fake().LongEntries = {{"."}, {".."}, {"SUB"}};
    for (int i = 0; i < 1000; ++i) {
        const SearchRun run = Collect("*.*", 0x10, record, shortRecord);
        ASSERT_EQ(run.Names.size(), 3u);
        ASSERT_TRUE(Fake().OpenLongSearches.empty());
    }
}

TEST_F(SearchTest, WithoutLongNamesTheShortSearchRuns) {
    Fake().LongNamesOffered = false;
    Fake().ShortEntries = {{"README.TXT", "", 0x21}, {"SUB", "", 0x10}};
    FindFirstEntry(Counted("C:\\DOCS\\*.*"), 0x10, record, shortRecord);
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(Fake().LongFirstCalls, 1);
    EXPECT_EQ(Fake().ShortFirstCalls, 1);
    EXPECT_EQ(Fake().ShortPatterns[0], "C:\\DOCS\\*.*");
    EXPECT_EQ(Fake().ShortMasks[0], 0x0010);
    EXPECT_EQ(Fake().TransferArea, &shortRecord);
    EXPECT_EQ(SearchHandleOf(record), 0);
    EXPECT_EQ(ReadLe16(record.NameFlags), 0);
    EXPECT_EQ(Str(record.LongName), "README.TXT");
    EXPECT_EQ(Str(record.ShortName), "README.TXT");
    EXPECT_EQ(ReadLe32(record.Attributes), 0x21u);
    EXPECT_EQ(ReadLe32(record.ModifyTime), 0x56781234u);
    EXPECT_EQ(ReadLe32(record.ModifyTime + 4), 0u);
    EXPECT_EQ(ReadLe32(record.CreationTime), 0u);
    EXPECT_EQ(ReadLe32(record.AccessTime), 0u);
    EXPECT_EQ(ReadLe32(record.SizeLow), 100u);
    EXPECT_EQ(ReadLe32(record.SizeHigh), 0u);
    EXPECT_EQ(shortRecord.Name[0], 10);

    FindNextEntry(record, shortRecord);
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(Str(record.LongName), "SUB");
    EXPECT_TRUE(IsDirectoryEntry(record));
    EXPECT_EQ(Fake().ShortNextCalls, 1);
    FindNextEntry(record, shortRecord);
    EXPECT_EQ(FileError, 18);
    // The transfer area is set before every short request.
    EXPECT_EQ(Fake().TransferAreasSet.size(), 3u);
    EXPECT_TRUE(Fake().ClosedHandles.empty());
}

TEST_F(SearchTest, EachFindFirstDecidesAfresh) {
    Fake().LongNamesOffered = false;
    Fake().ShortEntries = {{"A.TXT"}};
    Collect("*.TXT", 0, record, shortRecord);
    Fake().LongNamesOffered = true;
    Fake().LongEntries = {{"long name.txt"}};
    const SearchRun run = Collect("*.TXT", 0, record, shortRecord);
    EXPECT_EQ(run.Names, std::vector<std::string>{"long name.txt"});
    EXPECT_EQ(Fake().LongFirstCalls, 2);
    EXPECT_EQ(Fake().ShortFirstCalls, 1);
}

struct CodeCase {
    const char* name;
    uint16_t longCode;
    bool retried;
};

const CodeCase kCodes[] = {
    {"file not found", 2, false},
    {"path not found", 3, false},
    {"no more files", 18, false},
    {"invalid drive", 15, false},
    {"code 255", 255, false},
    {"not offered", 0x7100, true},
    {"another large code", 0x0100, true},
};

TEST_F(SearchTest, OnlyLargeCodesOfTheLongSearchFallBack) {
    for (const CodeCase& c : kCodes) {
        ResetFake();
        Fake().LongFirstError = c.longCode;
        Fake().ShortEntries = {{"A.TXT"}};
        FindFirstEntry(Counted("*.TXT"), 0, record, shortRecord);
        EXPECT_EQ(Fake().ShortFirstCalls, c.retried ? 1 : 0) << c.name;
        EXPECT_EQ(FileError, c.retried ? 0 : c.longCode) << c.name;
        if (!c.retried) {
            // Nothing was opened, so nothing is given back.
            EndSearch(record);
            EXPECT_TRUE(Fake().ClosedHandles.empty()) << c.name;
        }
    }
}

TEST_F(SearchTest, AShortSearchThatFindsNothingKeepsItsCode) {
    for (uint16_t code : {uint16_t{18}, uint16_t{2}, uint16_t{3}}) {
        ResetFake();
        Fake().LongNamesOffered = false;
        Fake().ShortFirstError = code;
        FindFirstEntry(Counted("*.TXT"), 0, record, shortRecord);
        EXPECT_EQ(FileError, code);
        EXPECT_EQ(SearchHandleOf(record), 0);
    }
}

TEST_F(SearchTest, TheShortPatternIsCutAt79CharactersAndTheLongOneIsNot) {
    Fake().LongNamesOffered = false;
    const std::string pattern = std::string(90, 'D') + "/*.TXT";
    FindFirstEntry(Counted(pattern), 0, record, shortRecord);
    EXPECT_EQ(Fake().LongPatterns[0], pattern);
    EXPECT_EQ(Fake().ShortPatterns[0], pattern.substr(0, 79));
}

TEST_F(SearchTest, A255ByteLongNameComesBackWholeAndALongerOneIsCut) {
    const std::string n255(255, 'L');
    const std::string n259(259, 'M');
    Fake().LongEntries = {{n255}, {n259}, {"", ""}};
    FindFirstEntry(Counted("*"), 0, record, shortRecord);
    EXPECT_EQ(Str(record.LongName), n255);
    FindNextEntry(record, shortRecord);
    EXPECT_EQ(Str(record.LongName), std::string(255, 'M'));
    FindNextEntry(record, shortRecord);
    EXPECT_EQ(record.LongName.Length, 0);
}

TEST_F(SearchTest, AShortNameFieldOfThirteenBytesIsKept) {
    Fake().LongEntries = {{"x", "ABCDEFGH.IJKL"}};
    FindFirstEntry(Counted("*"), 0, record, shortRecord);
    EXPECT_EQ(Str(record.ShortName), "ABCDEFGH.IJKL");
}

TEST(AsciizLength, CountsToTheNulOrTheLimit) {
    const uint8_t text[] = {9, 'A', 'B', 0, 'C'};
    EXPECT_EQ(AsciizLength(text, 255), 2);
    const uint8_t full[] = {9, 'A', 'B', 'C', 'D'};
    EXPECT_EQ(AsciizLength(full, 3), 3);
}

} // namespace
