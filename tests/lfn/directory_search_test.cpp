// Directory searches over an in-memory volume: the long-name search first, the short-name search
// where long names are not offered, and the release of long-name searches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lfn/directory_search.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace lfn;

namespace {

// The answer of the last operation or search call made by a test.
uint16_t Outcome = 0;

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

// Every name a search delivers, until its first failure; that code is kept.
struct SearchRun {
    std::vector<std::string> Names;
    uint16_t EndCode = 0;
};

SearchRun Collect(const std::string& pattern, uint8_t mask, FindRecord& record,
                  ShortSearchRecord& shortRecord) {
    SearchRun run;
    Outcome = FindFirstEntry(Counted(pattern), mask, record, shortRecord).Error();
    while (Outcome == 0) {
        run.Names.push_back(Str(record.LongName));
        Outcome = FindNextEntry(record, shortRecord).Error();
    }
    run.EndCode = Outcome;
    return run;
}

class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&record, 0x55, sizeof record);
        std::memset(&shortRecord, 0x55, sizeof shortRecord);
    }
    FindRecord record;
    ShortSearchRecord shortRecord;
};

TEST_F(SearchTest, LongNamesComeBackAsCountedStringsWithTheirHandle) {
    Volume& v = Mount(Volume().File("A.TXT").File("Long Name.text", "", 0x21));
    Outcome = FindFirstEntry(Counted("*.*"), 0x10, record, shortRecord).Error();
    ASSERT_EQ(Outcome, 0);
    EXPECT_EQ(Str(record.LongName), "A.TXT");
    EXPECT_EQ(Str(record.ShortName), "");
    EXPECT_EQ(SearchHandleOf(record), 1);
    EXPECT_EQ(ReadLe16(record.NameFlags), kFirstNameFlags);
    Outcome = FindNextEntry(record, shortRecord).Error();
    ASSERT_EQ(Outcome, 0);
    EXPECT_EQ(Str(record.LongName), "Long Name.text");
    EXPECT_EQ(Str(record.ShortName), "LONGNA~1.TEX");
    EXPECT_EQ(record.Attributes[0], 0x21);
    EXPECT_EQ(ReadLe16(record.NameFlags), kNextNameFlags);
    // What the system left beyond the name's 255 bytes stays as it was.
    EXPECT_EQ(record.LongNameTail[0], 0xEE);
    EXPECT_EQ(v.Asked(Op::FindFirst), 0);
}

TEST_F(SearchTest, AnEndedLongSearchIsClosedAtOnceAndStaysEnded) {
    Volume& v = Mount(Volume().File("A.TXT").File("B.TXT").Dir("C.TXT"));
    const SearchRun run = Collect("*.TXT", 0x00, record, shortRecord);
    EXPECT_EQ(run.Names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(run.EndCode, 18);
    EXPECT_EQ(v.Asked(Op::LfnFindClose), 1);
    EXPECT_EQ(v.Log().back(), "71A1 1");
    EXPECT_EQ(v.OpenSearches(), 0);
    EXPECT_EQ(SearchHandleOf(record), kSearchEnded);
    Outcome = FindNextEntry(record, shortRecord).Error();
    EXPECT_EQ(Outcome, 18);
    EndSearch(record);
    EXPECT_EQ(v.Asked(Op::LfnFindClose), 1);
    EXPECT_EQ(v.Asked(Op::FindNext), 0);
}

TEST_F(SearchTest, ASearchLeftBeforeItsEndIsClosedByEndSearch) {
    Volume& v = Mount(Volume().File("A.TXT").File("B.TXT"));
    Outcome = FindFirstEntry(Counted("*.TXT"), 0x00, record, shortRecord).Error();
    ASSERT_EQ(Outcome, 0);
    EndSearch(record);
    EXPECT_EQ(v.Log().back(), "71A1 1");
    EXPECT_EQ(v.OpenSearches(), 0);
    EndSearch(record);
    EXPECT_EQ(v.Asked(Op::LfnFindClose), 1);
}

TEST_F(SearchTest, ManySearchesInTurnNeverHoldMoreThanOneHandle) {
    // A directory below the root delivers "." and ".." before its own entries.
    Volume& v = Mount(Volume().Dir("WORK\\SUB").CurrentDir("WORK"));
    for (int i = 0; i < 1000; ++i) {
        const SearchRun run = Collect("*.*", 0x10, record, shortRecord);
        ASSERT_EQ(run.Names, (std::vector<std::string>{".", "..", "SUB"}));
        ASSERT_EQ(v.OpenSearches(), 0);
    }
}

TEST_F(SearchTest, WithoutLongNamesTheShortSearchRuns) {
    Volume& v = Mount(Volume()
                          .LongNames(false)
                          .File("C:\\DOCS\\README.TXT", std::string(100, 'r'), 0x21)
                          .Stamp("C:\\DOCS\\README.TXT", 0x1234, 0x5678)
                          .Dir("C:\\DOCS\\SUB")
                          .File("C:\\DOCS\\HIDDEN.TXT", "", kAttrHidden));
    Outcome = FindFirstEntry(Counted("C:\\DOCS\\*.*"), 0x10, record, shortRecord).Error();
    ASSERT_EQ(Outcome, 0);
    EXPECT_EQ(v.Asked(Op::LfnFindFirst), 1);
    EXPECT_EQ(v.Asked(Op::FindFirst), 1);
    EXPECT_EQ(v.Log(), (std::vector<std::string>{"4E 16 C:\\DOCS\\*.*"}));
    EXPECT_EQ(v.TransferArea(), &shortRecord);
    EXPECT_EQ(SearchHandleOf(record), 0);
    EXPECT_EQ(ReadLe16(record.NameFlags), 0);
    EXPECT_EQ(Str(record.LongName), ".");
    Outcome = FindNextEntry(record, shortRecord).Error();
    EXPECT_EQ(Str(record.LongName), "..");
    Outcome = FindNextEntry(record, shortRecord).Error();
    ASSERT_EQ(Outcome, 0);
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

    Outcome = FindNextEntry(record, shortRecord).Error();
    ASSERT_EQ(Outcome, 0);
    EXPECT_EQ(Str(record.LongName), "SUB");
    EXPECT_TRUE(IsDirectoryEntry(record));
    EXPECT_EQ(v.Asked(Op::FindNext), 3);
    // The hidden file is not asked for.
    Outcome = FindNextEntry(record, shortRecord).Error();
    EXPECT_EQ(Outcome, 18);
    // The transfer area is set before every short request.
    EXPECT_EQ(v.TransferAreaSets(), 5);
    EXPECT_EQ(v.Asked(Op::LfnFindClose), 0);
}

TEST_F(SearchTest, EachFindFirstDecidesAfresh) {
    Volume& v = Mount(Volume().LongNames(false).File("A.TXT").File("long name.txt"));
    // The short search knows the long name by its alias only.
    EXPECT_EQ(Collect("*.TXT", 0, record, shortRecord).Names,
              (std::vector<std::string>{"A.TXT", "LONGNA~1.TXT"}));
    v.LongNames(true);
    const SearchRun run = Collect("*.TXT", 0, record, shortRecord);
    EXPECT_EQ(run.Names, (std::vector<std::string>{"A.TXT", "long name.txt"}));
    EXPECT_EQ(v.Asked(Op::LfnFindFirst), 2);
    EXPECT_EQ(v.Asked(Op::FindFirst), 1);
}

// A system whose searches ignore the masks (DOSBox-X's) answers hidden and system entries and
// volume labels too: each is passed over wherever it comes, as the first answer or the last,
// and a search that finds nothing else ends as one that found nothing.
TEST_F(SearchTest, EntriesThatTheMaskLeavesOutArePassedOverWhereTheSystemAnswersThem) {
    const struct {
        const char* pattern;
        bool longNames;
        std::vector<std::string> names;
    } cases[] = {
        {"*.*", true, {"A.TXT", "R.TXT", "SUB"}},
        {"*.*", false, {"A.TXT", "R.TXT", "SUB"}},
        {"H*.*", true, {}},
        {"H*.*", false, {}},
    };
    for (const auto& c : cases) {
        Volume& v = Mount(Volume()
                              .LongNames(c.longNames)
                              .IgnoreSearchMasks()
                              .File("H.TXT", "", kAttrHidden)
                              .File("A.TXT")
                              .File("S.TXT", "", kAttrSystem)
                              .File("R.TXT", "", kAttrReadOnly | kAttrArchive)
                              .Entry("C:\\", "LABEL", "LABEL", kAttrVolume)
                              .Dir("SUB")
                              .Dir("HIDDIR", kAttrDirectory | kAttrHidden)
                              .File("HS.TXT", "", kAttrHidden | kAttrSystem));
        const SearchRun run = Collect(c.pattern, 0, record, shortRecord);
        EXPECT_EQ(run.Names, c.names) << c.pattern << " " << c.longNames;
        EXPECT_EQ(run.EndCode, 18) << c.pattern << " " << c.longNames;
        EXPECT_EQ(v.OpenSearches(), 0) << c.pattern << " " << c.longNames;
    }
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
    {"not offered", kLfnNotOffered, true},
    {"another large code", 0x0100, true},
};

TEST_F(SearchTest, OnlyLargeCodesOfTheLongSearchFallBack) {
    for (const CodeCase& c : kCodes) {
        Volume& v = Mount(Volume().File("A.TXT").FailOn(Op::LfnFindFirst, "*.TXT", c.longCode));
        Outcome = FindFirstEntry(Counted("*.TXT"), 0, record, shortRecord).Error();
        EXPECT_EQ(v.Asked(Op::FindFirst), c.retried ? 1 : 0) << c.name;
        EXPECT_EQ(Outcome, c.retried ? 0 : c.longCode) << c.name;
        if (!c.retried) {
            // Nothing was opened, so nothing is given back.
            EndSearch(record);
            EXPECT_EQ(v.Asked(Op::LfnFindClose), 0) << c.name;
        }
    }
}

TEST_F(SearchTest, AShortSearchThatFindsNothingKeepsItsCode) {
    const struct {
        const char* pattern;
        bool faulted; // the search answers 2 in place of its entries
        uint16_t code;
    } cases[] = {
        {"*.TXT", false, 18},
        {"NODIR\\*.TXT", false, 3},
        {"*.TXT", true, 2},
    };
    for (const auto& c : cases) {
        Volume& v = Mount(Volume().LongNames(false).File("A.BAK"));
        if (c.faulted) v.File("A.TXT").FailOn(Op::FindFirst, c.pattern, 2);
        Outcome = FindFirstEntry(Counted(c.pattern), 0, record, shortRecord).Error();
        EXPECT_EQ(Outcome, c.code) << c.pattern;
        EXPECT_EQ(SearchHandleOf(record), 0) << c.pattern;
    }
}

TEST_F(SearchTest, TheShortPatternIsCutAt79CharactersAndTheLongOneIsNot) {
    // The long-name service is there but answers this search as not offered.
    const std::string pattern = std::string(90, 'D') + "/*.TXT";
    Volume& v =
        Mount(Volume().Dir(std::string(90, 'D')).FailOn(Op::LfnFindFirst, pattern, kLfnNotOffered));
    Outcome = FindFirstEntry(Counted(pattern), 0, record, shortRecord).Error();
    EXPECT_EQ(v.Log(),
              (std::vector<std::string>{"714E " + pattern, "4E 0 " + pattern.substr(0, 79)}));
}

TEST_F(SearchTest, A255ByteLongNameComesBackWholeAndALongerOneIsCut) {
    const std::string n255(255, 'L');
    const std::string n259(259, 'M');
    Mount(Volume()
              .Entry("C:\\", n255, "LLLLLL~1")
              .Entry("C:\\", n259, "MMMMMM~1")
              .Entry("C:\\", "", "EMPTY"));
    Outcome = FindFirstEntry(Counted("*"), 0, record, shortRecord).Error();
    EXPECT_EQ(Str(record.LongName), n255);
    Outcome = FindNextEntry(record, shortRecord).Error();
    EXPECT_EQ(Str(record.LongName), std::string(255, 'M'));
    Outcome = FindNextEntry(record, shortRecord).Error();
    EXPECT_EQ(record.LongName.Length, 0);
}

TEST_F(SearchTest, AShortNameFieldOfThirteenBytesIsKept) {
    Mount(Volume().Entry("C:\\", "x", "ABCDEFGH.IJKL"));
    Outcome = FindFirstEntry(Counted("*"), 0, record, shortRecord).Error();
    EXPECT_EQ(Str(record.ShortName), "ABCDEFGH.IJKL");
}

TEST(AsciizLength, CountsToTheNulOrTheLimit) {
    const uint8_t text[] = {9, 'A', 'B', 0, 'C'};
    EXPECT_EQ(AsciizLength(text, 255), 2);
    const uint8_t full[] = {9, 'A', 'B', 'C', 'D'};
    EXPECT_EQ(AsciizLength(full, 3), 3);
}

} // namespace
