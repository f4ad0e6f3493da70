// The directory a /S walk enters first, over the in-memory volume: a local start as the name
// wrote it, a network start by its canonical form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/command_tail.h"
#include "linetidy/convert_file.h"
#include "linetidy/options.h"
#include "linetidy/settings.h"
#include "linetidy/wildcard_walk.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace linetidy;

namespace {

alignas(kStreamBufferAlignment) uint8_t InBuffer[kStreamBufferSize];
alignas(kStreamBufferAlignment) uint8_t OutBuffer[kStreamBufferSize];
uint8_t InTail[kStreamTailSize];

// The directory changes of a walk of the tail, in order.
std::vector<std::string> WalkChanges(Volume& v, const char* tail) {
    CommandLine line;
    line.CommandTail = Counted(tail);
    line.HelpRequested = false;
    Settings settings;
    ParseOptions(line, settings);
    RunCounts counts{0, 0, 0};
    FileConversion file{};
    file.InFile.Buffer = InBuffer;
    file.OutFile.Buffer = OutBuffer;
    file.InFile.Tail = InTail;
    v.ClearLog();
    WalkDirectory(ConverterRun{settings, counts, file}, settings.WalkRoot);
    std::vector<std::string> changes;
    for (const std::string& entry : v.Log())
        if (entry.rfind("3B ", 0) == 0) changes.push_back(entry);
    return changes;
}

TEST(WalkStart, ALocalStartIsEnteredAsWritten) {
    struct Case {
        const char* tail;
        std::string first; // the first directory request
    } cases[] = {
        {" Docs\\*.XYZ /S /Q", "3B Docs"},         {" \\Docs\\*.XYZ /S /Q", "3B \\Docs"},
        {" C:\\Docs\\*.XYZ /S /Q", "3B C:\\Docs"}, {" c:\\Docs\\*.XYZ /S /Q", "3B c:\\Docs"},
        {" c:Docs\\*.XYZ /S /Q", "3B c:Docs"},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().ConsoleStreams().Dir("DOCS"));
        const std::vector<std::string> changes = WalkChanges(v, c.tail);
        ASSERT_FALSE(changes.empty()) << c.tail;
        EXPECT_EQ(changes.front(), c.first) << c.tail;
    }
}

// What a checking walk of the tail writes: each file that would change, by its path from
// where the walk began.
std::string CheckedWalk(Volume& v, const char* tail) {
    CommandLine line;
    line.CommandTail = Counted(tail);
    line.HelpRequested = false;
    Settings settings;
    ParseOptions(line, settings);
    settings.CheckOnly = true;
    settings.Quiet = true;
    const size_t before = v.Console().size();
    RunCounts counts{0, 0, 0};
    FileConversion file{};
    file.InFile.Buffer = InBuffer;
    file.OutFile.Buffer = OutBuffer;
    file.InFile.Tail = InTail;
    WalkDirectory(ConverterRun{settings, counts, file}, settings.WalkRoot);
    return v.Console().substr(before);
}

TEST(WalkStart, ACheckNamesEachFileFromTheStartAsWritten) {
    struct Case {
        const char* tail;
        std::string written;
    } cases[] = {
        {" C:\\*.TXT /S /U", "C:\\A.TXT: 1 line end\r\nC:\\DOCS\\B.TXT: 1 line end\r\n"},
        {" \\*.TXT /S /U", "\\A.TXT: 1 line end\r\n\\DOCS\\B.TXT: 1 line end\r\n"},
        {" *.TXT /S /U", "A.TXT: 1 line end\r\nDOCS\\B.TXT: 1 line end\r\n"},
        {" c:*.TXT /S /U", "c:A.TXT: 1 line end\r\nc:DOCS\\B.TXT: 1 line end\r\n"},
        {" Docs\\*.TXT /S /U", "Docs\\B.TXT: 1 line end\r\n"},
        {" C:\\Docs\\*.TXT /S /U", "C:\\Docs\\B.TXT: 1 line end\r\n"},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume()
                              .ConsoleStreams()
                              .CurrentDir("C:\\")
                              .File("A.TXT", "a\r\n")
                              .Dir("DOCS")
                              .File("DOCS\\B.TXT", "b\r\n"));
        EXPECT_EQ(CheckedWalk(v, c.tail), c.written) << c.tail;
    }
}

TEST(WalkStart, AWalkNeedsFiveKilobytesOfStackToStart) {
    // 1400h bytes left: the walk goes on.
    Volume& v = Mount(Volume().ConsoleStreams().Dir("DOCS").StackRoomOf(0x1400));
    EXPECT_EQ(WalkChanges(v, " DOCS\\*.XYZ /S /Q").front(), "3B DOCS");
    // One byte less: the stack-overflow stop, run-time error 202.
    EXPECT_EXIT(
        {
            Volume& w = Mount(Volume().ConsoleStreams().Dir("DOCS").StackRoomOf(0x13FF));
            (void)WalkChanges(w, " DOCS\\*.XYZ /S /Q");
            std::exit(0);
        },
        ::testing::ExitedWithCode(202), "");
}

} // namespace
