// The long-name file operations over an in-memory volume: which request goes first, when the
// short-name request takes over, and the retries on access denied.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lfn/file_operations.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace lfn;

namespace {

// The answer of the last operation or search call made by a test.
uint16_t Outcome = 0;

TEST(FileOperations, IsShortNameLooksAtTheLastComponentOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"README.TXT", true},
        {"C:\\DOCS\\README.TXT", true},
        {"LONGFILENAME.TXT", false},
        {"ABCDEFGH", true},
        {"ABCDEFGHI", false},
        {"ABCDEFGH.TXT", true},
        {"C:\\DOCS\\ABCDEFGH.TXT", true},
        {"ABCDEFGHI.TX", false},
        {"NOTES.HTML", false},
        {"MY FILE.TXT", false},
        {"A.B.C", true},
        {"readme.txt", true},
        {"C:NOTES.TXT", true},
        {"C:LONGNAME", false},
        {"DOCS\\", true},
        {"", true},
        {"DIR.LONG\\A.TXT", true},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(IsShortName(Counted(path)), expected) << path;
}

TEST(FileOperations, SlashesBecomeBackslashes) {
    CountedString s = Counted("A/B/C");
    SlashesToBackslashes(s);
    EXPECT_EQ(Text(s), "A\\B\\C");
    s = Counted("A\\B");
    SlashesToBackslashes(s);
    EXPECT_EQ(Text(s), "A\\B");
}

TEST(FileOperations, EraseClearsReadOnlyAndTriesAgain) {
    struct Case {
        const char* name;
        bool longNames;
        std::vector<std::string> calls;
    } cases[] = {
        {"LongNames", true, {"7141 SUB\\A.TXT", "7143 SUB\\A.TXT 0", "7141 SUB\\A.TXT"}},
        {"ShortNames", false, {"41 SUB\\A.TXT", "4301 SUB\\A.TXT 0", "41 SUB\\A.TXT"}},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().LongNames(c.longNames).File("SUB\\A.TXT", "a", 0x21));
        Outcome = EraseFile(Counted("SUB/A.TXT")).Error();
        EXPECT_EQ(Outcome, 0) << c.name;
        EXPECT_FALSE(v.Exists("SUB\\A.TXT")) << c.name;
        EXPECT_EQ(v.Log(), c.calls) << c.name;
    }
}

TEST(FileOperations, TheLongNameEraseAllowsReadOnlyHiddenAndSystemFiles) {
    // SI=1: the attributes are used; none is required, read-only, hidden and system are
    // allowed. The retry after the attributes are cleared asks the same.
    const uint8_t attributes[] = {0x00, 0x01, 0x02, 0x04, 0x27};
    for (const uint8_t a : attributes) {
        Volume& v = Mount(Volume().File("SUB\\A.TXT", "a", a));
        EXPECT_EQ(EraseFile(Counted("SUB\\A.TXT")).Error(), 0) << int(a);
        EXPECT_FALSE(v.Exists("SUB\\A.TXT")) << int(a);
        const std::vector<std::string> once{"1 0 7"}, twice{"1 0 7", "1 0 7"};
        EXPECT_EQ(v.LfnDeleteFlags(), (a & 1) != 0 ? twice : once) << int(a);
    }
}

TEST(FileOperations, EraseOfAMissingFileReportsNotFound) {
    Volume& v = Mount(Volume().File("GONE.BAK"));
    Outcome = EraseFile(Counted("GONE.TXT")).Error();
    // Not found under long names: there is nothing to erase, and no other name is tried.
    EXPECT_EQ(Outcome, 2);
    EXPECT_EQ(v.Log(), (std::vector<std::string>{"7141 GONE.TXT"}));
}

TEST(FileOperations, RenameRetriesAReadOnlyFileAndPutsItsAttributesBack) {
    struct Case {
        const char* name;
        uint16_t attributes;
        int denials; // answers of 5 from 7156h before it renames (-1: every one)
        uint16_t error;
        const char* bearer; // the name that ends up with the attribute word
    } cases[] = {
        {"RetrySucceeds", 0x21, 1, 0, "NEW.TXT"},
        {"RetryDeniedAgain", 0x23, Volume::kAlways, 5, "OLD.TXT"},
        {"NoReadOnlyBitsNoRetry", 0x20, 1, 5, "OLD.TXT"},
    };
    for (const Case& c : cases) {
        // The server refuses the rename of the file (a read-only one, say) with 5.
        Volume& v = Mount(Volume()
                              .File("OLD.TXT", "old", static_cast<uint8_t>(c.attributes))
                              .FailOn(Op::LfnRename, "OLD.TXT", 5, c.denials));
        Outcome = RenameFile(Counted("OLD.TXT"), Counted("NEW.TXT")).Error();
        EXPECT_EQ(Outcome, c.error) << c.name;
        ASSERT_TRUE(v.Exists(c.bearer)) << c.name;
        EXPECT_EQ(v.Attributes(c.bearer), c.attributes) << c.name;
        EXPECT_EQ(v.Bytes(c.bearer), "old") << c.name;
        // No short-name rename after a 5.
        EXPECT_EQ(v.Asked(Op::Rename), 0) << c.name;
        // The retry comes after every attribute is cleared.
        const std::vector<std::string>& log = v.Log();
        const auto cleared = std::find(log.begin(), log.end(), "7143 OLD.TXT 0");
        const bool retried = (c.attributes & 0x07) != 0;
        EXPECT_EQ(cleared != log.end(), retried) << c.name;
        if (retried) {
            EXPECT_NE(std::find(cleared, log.end(), "7156 OLD.TXT NEW.TXT"), log.end()) << c.name;
        }
    }
}

TEST(FileOperations, RenameFallsBackToTheShortRequestUnlessDenied) {
    struct Case {
        bool longNames;
        uint16_t longAnswer; // 0: 7156h renames
        std::vector<std::string> calls;
    } cases[] = {
        {false, 0, {"56 A\\$TEMP.$$$ A\\B.TXT"}},
        {true, 3, {"7156 A\\$TEMP.$$$ A\\B.TXT", "56 A\\$TEMP.$$$ A\\B.TXT"}},
        {true, 0, {"7156 A\\$TEMP.$$$ A\\B.TXT"}},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().LongNames(c.longNames).File("A\\$TEMP.$$$", "text"));
        if (c.longAnswer != 0) v.FailOn(Op::LfnRename, "A\\$TEMP.$$$", c.longAnswer);
        Outcome = RenameFile(Counted("A/$TEMP.$$$"), Counted("A/B.TXT")).Error();
        EXPECT_EQ(Outcome, 0);
        EXPECT_EQ(v.Log(), c.calls);
        EXPECT_EQ(v.Bytes("A\\B.TXT"), "text");
        EXPECT_FALSE(v.Exists("A\\$TEMP.$$$"));
    }
}

// A directory nested deep enough for its paths to outgrow a counted string: each level is
// "Long folder", LONGFO~1 by its alias.
std::string Nested(int levels) {
    std::string path = "C:";
    for (int i = 0; i < levels; ++i)
        path += "\\Long folder";
    return path;
}

TEST(FileOperations, CurrentDirPrefersTheLongPath) {
    const std::string d253 = "C:\\" + std::string(253, 'd');
    std::string dir63 = "C:";
    for (int i = 0; i < 4; ++i)
        dir63 += "\\AAAAAAA" + std::to_string(i) + ".AAA";
    dir63 += "\\BBBBBBBB.BB";
    struct Case {
        const char* name;
        bool longNames;
        std::string current;
        bool shortFails;
        std::string expected;
    } cases[] = {
        {"LongPath", true, "C:\\My Documents\\Web Pages", false, "C:\\My Documents\\Web Pages"},
        {"WithoutLongNames", false, "C:\\My Documents\\Web Pages", false, "C:\\MYDOCU~1\\WEBPAG~1"},
        {"Root", false, "C:\\", false, "C:\\"},
        // The longest current directory DOS keeps: 63 bytes after "C:\\".
        {"Longest", false, dir63, false, dir63},
        {"CurrentDirectoryFails", false, "C:\\SHORT", true, "C:\\"},
        // A long path that a counted string cannot hold is refused, not cut into another path.
        {"LongPathTooLong", true, d253, false, "C:\\DDDDDD~1"},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().LongNames(c.longNames).CurrentDir(c.current));
        if (c.shortFails) v.FailOn(Op::CurrentDirectory, "C:", kInvalidDrive);
        CountedString dir;
        CurrentDir(dir);
        EXPECT_EQ(Text(dir), c.expected) << c.name;
    }
}

TEST(FileOperations, DirectoryPathRoomIsALongPathOrWhatDosKeepsAsCurrentDirectory) {
    struct Case {
        const char* name;
        bool longNames;
        uint16_t room;
        std::vector<std::string> calls;
    } cases[] = {
        // A long path may hold 255 bytes; the current directory is asked for as the user named
        // it, a substituted drive's letter kept.
        {"LongNames", true, 255, {"7160 2 128 ."}},
        // The drive, ":\" and the 63 bytes DOS keeps as a current directory.
        {"ShortNames", false, 66, {}},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().LongNames(c.longNames).CurrentDir("C:\\My Documents"));
        EXPECT_EQ(DirectoryPathRoom(), c.room) << c.name;
        EXPECT_EQ(v.Log(), c.calls) << c.name;
    }
}

TEST(FileOperations, ShortNameOrThePathUnchanged) {
    const std::string input = "My Documents/Long name.txt";
    struct Case {
        const char* name;
        bool longNames;
        std::string current; // where the input lies
        size_t length;       // of the short path
        bool shortened;
        uint16_t error;
    } cases[] = {
        {"Offered", true, "C:\\", 24, true, 0},
        {"NotOffered", false, "C:\\", 24, false, kLfnNotOffered},
        // The service writes its 276 bytes cut to 260: too long for a counted string.
        {"AnswerTooLong", true, Nested(28), 276, false, 3},
        {"AnswerOf255", true, Nested(25) + "\\ABCDE", 255, true, 0},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume()
                              .LongNames(c.longNames)
                              .CurrentDir(c.current)
                              .File("My Documents\\Long name.txt"));
        const std::string alias = v.ShortPath(input);
        ASSERT_EQ(alias.size(), c.length) << c.name;
        CountedString result;
        Outcome = GetShortName(Counted(input), result).Error();
        EXPECT_EQ(Text(result), c.shortened ? alias : input) << c.name;
        EXPECT_EQ(Outcome, c.error) << c.name;
        if (c.longNames) {
            // The request asks for the short form and keeps a substituted drive's letter.
            EXPECT_EQ(v.Log().back(), "7160 1 128 " + input);
        }
    }
    EXPECT_EQ(Mount(Volume().File(input)).ShortPath(input), "C:\\MYDOCU~1\\LONGNA~1.TXT");
}

} // namespace
