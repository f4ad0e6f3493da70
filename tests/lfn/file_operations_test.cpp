// The long-name file operations over a scripted DOS machine: which request goes first, when the
// short-name request takes over, and the retries on access denied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lfn/file_error.h"
#include "lfn/file_operations.h"
#include "tests/lfn/fake_dos.h"
#include "tests/support/counted_text.h"

namespace {

class FileOperations : public ::testing::Test {
  protected:
    void SetUp() override { ResetFake(); }
};

TEST_F(FileOperations, IsShortNameLooksAtTheLastComponentOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"README.TXT", true},
        {"C:\\DOCS\\README.TXT", true},
        {"LONGFILENAME.TXT", false},
        {"ABCDEFGH", true},
        {"ABCDEFGHI", false},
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

TEST_F(FileOperations, SlashesBecomeBackslashes) {
    CountedString s = Counted("A/B/C");
    SlashesToBackslashes(s);
    EXPECT_EQ(Text(s), "A\\B\\C");
    s = Counted("A\\B");
    SlashesToBackslashes(s);
    EXPECT_EQ(Text(s), "A\\B");
}

TEST_F(FileOperations, EraseClearsReadOnlyAndTriesAgain) {
    struct Case {
        const char* name;
        bool longNames;
        std::vector<std::string> calls;
    } cases[] = {
        {"LongNames", true, {"7141 SUB\\A.TXT", "7143 SUB\\A.TXT 0", "7141 SUB\\A.TXT"}},
        {"ShortNames", false, {"41 SUB\\A.TXT", "4301 SUB\\A.TXT 0", "41 SUB\\A.TXT"}},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().LongNamesOffered = c.longNames;
        Fake().Files["SUB\\A.TXT"] = 0x21;
        EraseFile(Counted("SUB/A.TXT"));
        EXPECT_EQ(FileError, 0) << c.name;
        EXPECT_EQ(Fake().Files.count("SUB\\A.TXT"), 0u) << c.name;
        EXPECT_EQ(Fake().Calls, c.calls) << c.name;
    }
}

TEST_F(FileOperations, EraseOfAMissingFileReportsNotFound) {
    EraseFile(Counted("GONE.TXT"));
    // Not found under long names: there is nothing to erase, and no other name is tried.
    EXPECT_EQ(FileError, 2);
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"7141 GONE.TXT"}));
}

TEST_F(FileOperations, RenameRetriesAReadOnlyFileAndPutsItsAttributesBack) {
    struct Case {
        const char* name;
        uint16_t attributes;
        std::deque<uint16_t> renameAnswers; // 7156
        uint16_t error;
        const char* bearer; // the name that ends up with the attribute word
    } cases[] = {
        {"RetrySucceeds", 0x21, {5, 0}, 0, "NEW.TXT"},
        {"RetryDeniedAgain", 0x23, {5, 5}, 5, "OLD.TXT"},
        {"NoReadOnlyBitsNoRetry", 0x20, {5}, 5, "OLD.TXT"},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().Files["OLD.TXT"] = c.attributes;
        Fake().Queued["7156"] = c.renameAnswers;
        RenameFile(Counted("OLD.TXT"), Counted("NEW.TXT"));
        EXPECT_EQ(FileError, c.error) << c.name;
        ASSERT_EQ(Fake().Files.count(c.bearer), 1u) << c.name;
        EXPECT_EQ(Fake().Files[c.bearer], c.attributes) << c.name;
        // Only the queued answers were used: no short-name rename after a 5.
        for (const std::string& call : Fake().Calls)
            EXPECT_NE(call.rfind("56 ", 0), 0u) << c.name;
    }
}

TEST_F(FileOperations, RenameFallsBackToTheShortRequestUnlessDenied) {
    struct Case {
        bool longNames;
        std::deque<uint16_t> longAnswer;
        std::vector<std::string> calls;
    } cases[] = {
        {false, {}, {"56 A\\$TEMP.$$$ A\\B.TXT"}},
        {true, {3}, {"7156 A\\$TEMP.$$$ A\\B.TXT", "56 A\\$TEMP.$$$ A\\B.TXT"}},
        {true, {}, {"7156 A\\$TEMP.$$$ A\\B.TXT"}},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().LongNamesOffered = c.longNames;
        Fake().Files["A\\$TEMP.$$$"] = 0x20;
        Fake().Queued["7156"] = c.longAnswer;
        RenameFile(Counted("A/$TEMP.$$$"), Counted("A/B.TXT"));
        EXPECT_EQ(FileError, 0);
        EXPECT_EQ(Fake().Calls, c.calls);
        EXPECT_EQ(Fake().Files.count("A\\B.TXT"), 1u);
    }
}

TEST_F(FileOperations, CurrentDirPrefersTheLongPath) {
    struct Case {
        const char* name;
        bool longNames;
        std::string longAnswer;
        std::string shortDir;
        bool shortFails;
        std::string expected;
    } cases[] = {
        {"LongPath", true, "C:\\My Documents\\Web Pages", "MYDOCU~1\\WEBPAG~1", false,
         "C:\\My Documents\\Web Pages"},
        {"WithoutLongNames", false, "", "MYDOCU~1\\WEBPAG~1", false, "C:\\MYDOCU~1\\WEBPAG~1"},
        {"Root", false, "", "", false, "C:\\"},
        {"CurrentDirectoryFails", false, "", "IGNORED", true, "C:\\"},
        // A long path that a counted string cannot hold is refused, not cut into another path.
        {"LongPathTooLong", true, "C:\\" + std::string(253, 'd'), "SHORT", false, "C:\\SHORT"},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().LongNamesOffered = c.longNames;
        Fake().PathNameAnswer = c.longAnswer;
        Fake().Directories[3] = c.shortDir;
        if (c.shortFails) Fake().FailingDirectoryDrives.push_back(3);
        CountedString dir;
        CurrentDir(dir);
        EXPECT_EQ(Text(dir), c.expected) << c.name;
        EXPECT_EQ(FileError, 0) << c.name;
    }
}

TEST_F(FileOperations, ShortNameOrThePathUnchanged) {
    struct Case {
        const char* name;
        bool longNames;
        std::string answer;
        std::string expected;
        uint16_t error;
    } cases[] = {
        {"Offered", true, "C:\\MYDOCU~1\\LONGNA~1.TXT", "C:\\MYDOCU~1\\LONGNA~1.TXT", 0},
        {"NotOffered", false, "", "My Documents/Long name.txt", 0x7100},
        {"AnswerTooLong", true, "C:\\" + std::string(256, 'X'), "My Documents/Long name.txt", 3},
        {"AnswerOf255", true, std::string(255, 'Y'), std::string(255, 'Y'), 0},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().LongNamesOffered = c.longNames;
        Fake().PathNameAnswer = c.answer;
        CountedString result;
        GetShortName(Counted("My Documents/Long name.txt"), result);
        EXPECT_EQ(Text(result), c.expected) << c.name;
        EXPECT_EQ(FileError, c.error) << c.name;
    }
    // The request asks for the short form and keeps a substituted drive's letter.
    EXPECT_EQ(Fake().Calls.back(), "7160 1 128 My Documents/Long name.txt");
}

} // namespace
