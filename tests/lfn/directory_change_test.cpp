// Entering a directory over a scripted DOS machine: the plain change directory request knows
// short names only, so a long-named directory is entered by its short alias.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "linetidy/directory_change.h"
#include "tests/lfn/fake_dos.h"
#include "tests/support/counted_text.h"

namespace {

struct EnterCase {
    const char* Name;
    bool LongNames;
    std::vector<uint16_t> PlainAnswers; // queued for AH=3Bh, in order; 0 lets it succeed
    const char* Alias;                  // what 7160h answers; empty: the name it received
    uint16_t Result;
    std::vector<std::string> Calls;
};

const EnterCase kCases[] = {
    {"ShortNameEnteredAtOnce", true, {}, "", 0, {"3B SUBDIR"}},
    {"LongNameEnteredByItsAlias",
     true,
     {3},
     "ANOTHE~1",
     0,
     {"3B Another Folder", "7160 1 128 Another Folder", "3B ANOTHE~1"}},
    // Without long names there is no alias to try: the plain request's error stands.
    {"WithoutLongNamesThePlainErrorStands", false, {3}, "", 3, {"3B Another Folder"}},
    // An alias that is the name itself would only fail again.
    {"AliasSameAsNameIsNotTriedAgain",
     true,
     {3},
     "",
     3,
     {"3B Another Folder", "7160 1 128 Another Folder"}},
    // When the alias fails too, the first answer is the one reported.
    {"AliasRefusedReportsThePlainError",
     true,
     {3, 5},
     "ANOTHE~1",
     3,
     {"3B Another Folder", "7160 1 128 Another Folder", "3B ANOTHE~1"}},
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.Name;
}

class EnterDirectoryTest : public testing::TestWithParam<EnterCase> {};

TEST_P(EnterDirectoryTest, Enters) {
    const EnterCase& c = GetParam();
    ResetFake();
    Fake().LongNamesOffered = c.LongNames;
    Fake().PathNameAnswer = c.Alias;
    for (uint16_t code : c.PlainAnswers)
        Fake().Queued["3B"].push_back(code);
    const std::string name = c.Calls.front().substr(3);
    EXPECT_EQ(EnterDirectory(Counted(name)), c.Result);
    EXPECT_EQ(Fake().Calls, c.Calls);
}

INSTANTIATE_TEST_SUITE_P(Directories, EnterDirectoryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EnterCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
