// The command line of the converter read into its settings, over the in-memory volume with
// the console as standard input and output: where a /S walk starts and what it looks for.
#include <gtest/gtest.h>

#include <string>

#include "common/command_tail.h"
#include "linetidy/options.h"
#include "linetidy/settings.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace linetidy;

namespace {

TEST(Options, AWalkStartsInThePatternsDirectory) {
    struct Case {
        const char* name;
        const char* tail;
        bool netWare;
        std::string pattern, root;
    } cases[] = {
        {"Relative", " DOCS\\*.TXT /S", false, "*.TXT", "C:\\DOCS"},
        {"DriveRoot", " C:\\*.TXT /S", false, "*.TXT", "C:\\"},
        // A pattern at the root of a NetWare volume: the canonical form holds no backslash,
        // the walk starts at the volume's root and looks for what follows its colon. (The
        // volume's canonical-name request answers a network name as it is asked, here
        // \\FS1\SYS\., which the NetWare form writes FS1/SYS:.)
        {"NetWareVolumeRoot", " SYS:*.TXT /S", true, "*.TXT", "FS1/SYS:."},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().ConsoleStreams().Dir("DOCS"));
        if (c.netWare) v.NetWare(1, {"FS1"});
        CommandLine line;
        line.CommandTail = Counted(c.tail);
        line.HelpRequested = false;
        Settings settings;
        ParseOptions(line, settings);
        EXPECT_TRUE(settings.Recurse) << c.name;
        EXPECT_EQ(Text(settings.InName), c.pattern) << c.name;
        EXPECT_EQ(Text(settings.WalkRoot), c.root) << c.name;
    }
}

} // namespace
