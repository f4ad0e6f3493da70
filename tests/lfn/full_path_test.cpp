// Canonical full paths over an in-memory volume: C: current with \WORK as its directory, D:
// at its root, FS1 the default NetWare server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lfn/full_path.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace lfn;

namespace {

Volume& SetServers(uint8_t connection) {
    return Mounted().NetWare(connection, {"FS1", "FS2", "ARCHIVE"});
}

class FullPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Mount(Volume().Dir("D:\\").CurrentDir("C:\\WORK"));
        SetServers(1);
    }
    std::string Full(const std::string& in) {
        CountedString out;
        FullPath(Counted(in), out);
        return Text(out);
    }
    std::string Received() const {
        const auto& asked = Mounted().TrueNamesAsked();
        return asked.empty() ? "(none)" : asked.back();
    }
    void Answer(const std::string& answer, DosAnswer a = DosAnswer{false, 0}) {
        Mounted().AnswerTrueName(answer, a);
    }
};

struct LocalCase {
    const char* input;
    const char* result;
};

const LocalCase kLocal[] = {
    {"", "C:\\WORK"},
    {"C:", "C:\\WORK"},
    {"C:\\", "C:\\"},
    {"c:\\", "C:\\"},
    {"SUB", "C:\\WORK\\SUB"},
    {"sub\\", "C:\\WORK\\SUB"},
    {"..\\X", "C:\\X"},
    {"..", "C:\\"},
    {".", "C:\\WORK"},
    {"\\", "C:\\"},
    {"D:", "D:\\"},
    {"D:\\X\\..\\..", "D:\\"},
    {"C:\\WORK\\\\SUB\\", "C:\\WORK\\SUB"},
    {"x:\\a\\.\\b", "X:\\A\\B"},
    {"*.HTM", "C:\\WORK\\*.HTM"},
    {"C:/A/B", "C:\\WORK\\/A/B"},
    {"  SUB \t", "C:\\WORK\\SUB"},
    {"C:\\A\\...\\B.C.D", "C:\\A\\...\\B.C.D"},
    {"\\..\\..\\X", "C:\\X"},
    {"d:sub", "D:\\SUB"},
};

TEST_F(FullPathTest, LocalPathsAreCompletedFoldedAndUpperCased) {
    for (const LocalCase& c : kLocal) {
        EXPECT_EQ(Full(c.input), c.result) << "input \"" << c.input << "\"";
        EXPECT_TRUE(Mounted().TrueNamesAsked().empty()) << c.input;
    }
}

TEST_F(FullPathTest, AFailedCurrentDirectoryMakesTheRootTheBase) {
    Mounted().FailOn(Op::CurrentDirectory, "C:", kInvalidDrive);
    EXPECT_EQ(Full("SUB"), "C:\\SUB");
}

TEST_F(FullPathTest, ALongExpansionIsCutAt255BytesAndFoldedFirst) {
    // DOS keeps the current directory by aliases: one of 63 bytes, the most its buffer holds.
    Mounted().Entry("C:\\", std::string(63, 'W'), std::string(63, 'W'), kAttrDirectory);
    Mounted().CurrentDir("C:\\" + std::string(63, 'W'));
    const std::string name(250, 'n');
    const std::string full = Full(name);
    EXPECT_EQ(full.size(), 255u);
    EXPECT_EQ(full.substr(0, 67), "C:\\" + std::string(63, 'W') + "\\");
    // A ".." that undoes the deep directory is folded before the result is cut.
    EXPECT_EQ(Full("..\\" + std::string(200, 'x')), "C:\\" + std::string(200, 'X'));
    // The longest name (255 bytes) after the longest directory: every byte of it takes part in
    // the folding, the last one too.
    EXPECT_EQ(Full("..\\" + std::string(251, 'x') + "y"), "C:\\" + std::string(251, 'X') + "Y");
}

// The expansion is cut at 255 bytes first; a cut that leaves a backslash last drops it too.
TEST_F(FullPathTest, AnExpansionCutAtABackslashEndsBeforeIt) {
    const std::string name(246, 'a');
    EXPECT_EQ(Full(name + "\\bbbb"), "C:\\WORK\\" + std::string(246, 'A'));
    EXPECT_EQ(Full(name + "b\\bbbb"), "C:\\WORK\\" + std::string(246, 'A') + "B");
}

struct NetCase {
    const char* input;
    const char* received;
    const char* result;
};

const NetCase kEcho[] = {
    {"\\\\SERVER\\VOL\\DIR", "\\\\SERVER\\VOL\\DIR", "\\\\SERVER\\VOL\\DIR"},
    {"\\\\SERVER\\VOL\\DIR\\", "\\\\SERVER\\VOL\\DIR", "\\\\SERVER\\VOL\\DIR"},
    {"\\\\\\\\SERVER\\\\VOL", "\\\\SERVER\\VOL", "\\\\SERVER\\VOL"},
    {"\\\\SERVER", "\\\\SERVER", "\\\\SERVER"},
    {"SYS:PUBLIC", "\\\\FS1\\SYS\\PUBLIC", "FS1/SYS:PUBLIC"},
    {"SYS:\\PUBLIC", "\\\\FS1\\SYS\\PUBLIC", "FS1/SYS:PUBLIC"},
    {"FS2/VOL1:DIR", "\\\\FS2\\VOL1\\DIR", "FS2/VOL1:DIR"},
    {"FS2/VOL1:DIR/SUB", "\\\\FS2\\VOL1\\DIR\\SUB", "FS2/VOL1:DIR\\SUB"},
    {"sys:public", "\\\\FS1\\sys\\public", "FS1/sys:public"},
};

TEST_F(FullPathTest, NetworkNamesGoThroughTheCanonicalNameRequest) {
    for (const NetCase& c : kEcho) {
        EXPECT_EQ(Full(c.input), c.result) << c.input;
        EXPECT_EQ(Received(), c.received) << c.input;
    }
}

TEST_F(FullPathTest, TheCanonicalNameRequestIsAskedForADirectoryWithItsDot) {
    // A drive root, a bare drive, a lone backslash and any name ending in a backslash get "."
    // before the request; other names go as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\", "C:\\."},
        {"C:", "C:."},
        {"\\", "\\."},
        {"", "."},
        {"C:\\DOCS", "C:\\DOCS"},
        {"C:\\DOCS\\", "C:\\DOCS\\."},
        {"C:\\DOCS\\A.TXT", "C:\\DOCS\\A.TXT"},
        {"\\\\SERVER\\VOL\\", "\\\\SERVER\\VOL\\."},
    };
    for (const auto& [input, received] : cases) {
        CountedString p = Counted(input);
        NetCanonicalPath(p);
        EXPECT_EQ(Received(), received) << input;
    }
}

TEST_F(FullPathTest, AVolumeAloneGetsTheDotAndComesBackWithItsColon) {
    Answer("\\\\FS1\\SYS");
    EXPECT_EQ(Full("SYS:"), "FS1/SYS:");
    EXPECT_EQ(Received(), "\\\\FS1\\SYS\\.");
}

TEST_F(FullPathTest, AnotherDefaultConnectionNamesItsServer) {
    SetServers(3);
    EXPECT_EQ(Full("SYS:PUBLIC"), "ARCHIVE/SYS:PUBLIC");
}

struct AnswerCase {
    const char* name;
    const char* input;
    std::string answer;
    const char* result;
};

const AnswerCase kAnswers[] = {
    {"drive before UNC", "\\\\SERVER\\VOL", "X:\\\\SERVER\\VOL", "\\\\SERVER\\VOL"},
    {"0AAh becomes star", "\\\\SERVER\\VOL\\X", "\\\\SERVER\\VOL\\\xAA.TXT",
     "\\\\SERVER\\VOL\\*.TXT"},
    {"slash becomes backslash", "\\\\SERVER\\VOL", "\\\\SERVER/VOL/DIR", "\\\\SERVER\\VOL\\DIR"},
    {"drive form to NetWare", "SYS:PUBLIC", "F:\\PUBLIC", "F:\\PUBLIC"},
    {"NetWare answer without backslash", "SYS:PUBLIC", "\\\\FS1", ""},
    {"NetWare 0AAh", "SYS:\\*.TXT", "\\\\FS1\\SYS\\\xAA.TXT", "FS1/SYS:*.TXT"},
    {"NetWare drive before UNC", "SYS:DIR", "Q:\\\\FS1\\SYS\\DIR", "FS1/SYS:DIR"},
};

TEST_F(FullPathTest, AnswersOfTheCanonicalNameRequestAreMended) {
    for (const AnswerCase& c : kAnswers) {
        Answer(c.answer);
        EXPECT_EQ(Full(c.input), c.result) << c.name;
    }
}

struct FailureCase {
    const char* name;
    DosAnswer answer;
};

const FailureCase kFailures[] = {
    {"path not found in AL, no carry", {false, 0x0003}},
    {"invalid drive in AL, no carry", {false, 0x000F}},
    {"path not found with carry", {true, 0x0003}},
    {"another failure with carry", {true, 0x0002}},
    {"access denied with carry", {true, 0x0005}},
};

TEST_F(FullPathTest, AFailedCanonicalNameGivesAnEmptyPath) {
    for (const FailureCase& c : kFailures) {
        Answer("\\\\GARBAGE\\NAME", c.answer);
        EXPECT_EQ(Full("\\\\SERVER\\VOL"), "") << c.name;
        EXPECT_EQ(Full("SYS:PUBLIC"), "") << c.name;
    }
}

TEST_F(FullPathTest, AnAnswerWithoutItsNulStopsAt128Bytes) {
    Answer(std::string(140, 'A'));
    CountedString p = Counted("\\\\S\\V");
    TrueName(p);
    EXPECT_EQ(Text(p), std::string(128, 'A'));
}

TEST_F(FullPathTest, TrueNameOfA255BytePathIsEmptyWithoutARequest) {
    CountedString p = Counted("\\\\" + std::string(253, 'S'));
    TrueName(p);
    EXPECT_EQ(p.Length, 0);
    EXPECT_TRUE(Mounted().TrueNamesAsked().empty());
    p = Counted("\\\\" + std::string(252, 'S'));
    TrueName(p);
    EXPECT_EQ(Received().size(), 254u);
    EXPECT_EQ(p.Length, 128); // the request's buffer holds 128 bytes
}

struct ServerCase {
    const char* name;
    uint8_t connection;
    bool table;
    const char* result;
};

const ServerCase kServers[] = {
    {"first connection", 1, true, "FS1"},
    {"second connection", 2, true, "FS2"},
    {"empty entry", 8, true, ""},
    {"no shell answers 0", 0, true, ""},
    {"connection 9 is outside the table", 9, true, ""},
    {"connection 255", 255, true, ""},
    {"no table", 1, false, ""},
};

TEST_F(FullPathTest, DefaultServerNameNeverReadsOutsideTheTable) {
    for (const ServerCase& c : kServers) {
        if (c.table)
            SetServers(c.connection);
        else
            Mount(Volume());
        CountedString s;
        DefaultServerName(s);
        EXPECT_EQ(Text(s), c.result) << c.name;
    }
}

TEST_F(FullPathTest, AServerNameFillingItsEntryStopsAtTheEntry) {
    Mounted().NetWare(8, {"FS1", "FS2", "ARCHIVE", "", "", "", "", std::string(48, 'Z')});
    CountedString s;
    DefaultServerName(s);
    EXPECT_EQ(Text(s), std::string(48, 'Z'));
}

TEST_F(FullPathTest, WithoutAShellAVolumeNameGoesOutWithoutServer) {
    Mount(Volume().CurrentDir("C:\\WORK"));
    Answer("", DosAnswer{true, 3});
    EXPECT_EQ(Full("SYS:PUBLIC"), "");
    EXPECT_EQ(Received(), "\\\\\\SYS\\PUBLIC");
}

struct StringCase {
    const char* input;
    const char* result;
};

TEST(CollapseBackslashes, RunsShrinkToOneAndAUncPairStays) {
    const StringCase cases[] = {
        {"\\\\", "\\"},       {"\\\\\\\\SERVER", "\\\\SERVER"}, {"C:\\\\", "C:\\"},
        {"A\\\\\\B", "A\\B"}, {"  \\\\S\\V  ", "\\\\S\\V"},     {"", ""},
    };
    for (const StringCase& c : cases) {
        CountedString s = Counted(c.input);
        CollapseBackslashes(s);
        EXPECT_EQ(Text(s), c.result) << c.input;
    }
}

TEST(DropTrailingBackslash, OnlyAfterSomethingOtherThanAColon) {
    const StringCase cases[] = {
        {"AB\\", "AB"}, {"A\\", "A\\"}, {"C:\\", "C:\\"}, {"\\", "\\"}, {"AB\\\\", "AB"},
    };
    for (const StringCase& c : cases) {
        CountedString s = Counted(c.input);
        DropTrailingBackslash(s);
        EXPECT_EQ(Text(s), c.result) << c.input;
    }
}

TEST(LastChar, IsZeroForAnEmptyString) {
    EXPECT_EQ(LastChar(Counted("")), 0);
    EXPECT_EQ(LastChar(Counted("AB")), 'B');
}

TEST(LastChar, IsTheOnlyByteOfAOneByteString) {
    EXPECT_EQ(LastChar(Counted("A")), 'A');
    EXPECT_EQ(LastChar(Counted("\\")), '\\');
}

} // namespace
