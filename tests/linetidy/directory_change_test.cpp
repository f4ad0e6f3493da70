// Entering a directory over an in-memory volume: the plain change directory request knows
// short names only, so a long-named directory is entered by its short alias.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "linetidy/directory_change.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace lfn;
using namespace linetidy;

namespace {

struct EnterCase {
    const char* Name;
    bool LongNames;
    const char* Refused; // a name the plain request refuses with 5 (empty: none)
    uint16_t Result;
    std::vector<std::string> Calls;
    const char* Entered; // the current directory afterwards
};

const EnterCase kCases[] = {
    {"ShortNameEnteredAtOnce", true, "", 0, {"3B SUBDIR"}, "SUBDIR"},
    {"LongNameEnteredByItsAlias",
     true,
     "",
     0,
     {"3B Another Folder", "7160 1 128 Another Folder", "3B C:\\ANOTHE~1"},
     "ANOTHE~1"},
    // Without long names there is no alias to try: the plain request's error stands.
    {"WithoutLongNamesThePlainErrorStands", false, "", 3, {"3B Another Folder"}, ""},
    // An alias that is the name itself would only fail again.
    {"AliasSameAsNameIsNotTriedAgain",
     true,
     "C:\\SUBDIR",
     5,
     {"3B C:\\SUBDIR", "7160 1 128 C:\\SUBDIR"},
     ""},
    // When the alias fails too, the first answer is the one reported.
    {"AliasRefusedReportsThePlainError",
     true,
     "C:\\ANOTHE~1",
     3,
     {"3B Another Folder", "7160 1 128 Another Folder", "3B C:\\ANOTHE~1"},
     ""},
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.Name;
}

class EnterDirectoryTest : public testing::TestWithParam<EnterCase> {};

TEST_P(EnterDirectoryTest, Enters) {
    const EnterCase& c = GetParam();
    Volume& v = Mount(Volume().LongNames(c.LongNames).Dir("SUBDIR").Dir("Another Folder"));
    if (*c.Refused != 0) v.FailOn(Op::ChangeDirectory, c.Refused, 5);
    const std::string name = c.Calls.front().substr(3);
    EXPECT_EQ(EnterDirectory(Counted(name)).Error(), c.Result);
    EXPECT_EQ(v.Log(), c.Calls);
    char current[64];
    ASSERT_FALSE(DosCurrentDirectory(0, current).Carry);
    EXPECT_STREQ(current, c.Entered);
}

INSTANTIATE_TEST_SUITE_P(Directories, EnterDirectoryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EnterCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
