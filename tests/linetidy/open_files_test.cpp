// Opening the converter's files over an in-memory volume: a long name that the plain open
// refuses is opened by its short alias, and the reports still name the long name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linetidy/convert_file.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace linetidy;

namespace {

uint8_t In[kStreamBufferSize], Out[kOutputBufferSize];

TEST(OpenFiles, LongInputRefusedByThePlainOpenIsOpenedByItsShortAlias) {
    Volume& v = Mount(Volume().File("C:\\WEB\\index page.html", "<p>\r\n"));
    FileConversion file = {};
    file.InFile.Buffer = In;
    file.OutFile.Buffer = Out;
    OpenFiles(file, Counted("C:\\WEB\\index page.html"), Counted("C:\\WEB\\index page.html"));
    EXPECT_EQ(file.ErrorCode, 0);
    EXPECT_TRUE(file.UsingTemp); // the output is the input: through the temporary file
    EXPECT_EQ(v.Log(), (std::vector<std::string>{
                           "3D C:\\WEB\\index page.html",
                           "7160 1 128 C:\\WEB\\index page.html",
                           "3D C:\\WEB\\INDEXP~1.HTM",
                           "LINK C:\\WEB\\index page.html",
                           "716C 16 C:\\WEB\\$TEMP.$$$",
                       }));
    v.ClearLog();
    CloseFiles(file, Counted("C:\\WEB\\index page.html"));
    // Where no replacement in one step is offered, the old file goes by its long name, and
    // the text takes that name; the temporary file lay beside it.
    EXPECT_EQ(v.Log(), (std::vector<std::string>{
                           "INHERIT",
                           "REPLACE C:\\WEB\\$TEMP.$$$ C:\\WEB\\index page.html",
                           "7160 2 128 C:\\WEB\\index page.html",
                           "7141 C:\\WEB\\index page.html",
                           "7156 C:\\WEB\\$TEMP.$$$ C:\\WEB\\index page.html",
                       }));
    EXPECT_EQ(v.Names("C:\\WEB"), std::vector<std::string>{"index page.html"});
    EXPECT_EQ(v.OpenHandles(), 0);
}

// On a DOS without long names the same steps run through the short-name requests: the
// temporary file is made by create-new beside the file, and the old file is erased and the
// temporary file renamed, since no replacement in one step is offered.
TEST(OpenFiles, InPlaceWithoutLongNamesCreatesNewBesideAndErasesAndRenames) {
    // $TEMP.$$$ is a leftover: passed over, never opened.
    Volume& v =
        Mount(Volume().LongNames(false).File("SUB\\A.TXT", "a\r\n").File("SUB\\$TEMP.$$$", "left"));
    FileConversion file = {};
    file.InFile.Buffer = In;
    file.OutFile.Buffer = Out;
    OpenFiles(file, Counted("SUB\\A.TXT"), Counted("SUB\\A.TXT"));
    EXPECT_EQ(file.ErrorCode, 0);
    EXPECT_TRUE(file.UsingTemp);
    EXPECT_EQ(v.Log(), (std::vector<std::string>{
                           "3D SUB\\A.TXT",
                           "LINK SUB\\A.TXT",
                           "5B SUB\\$TEMP.$$$",
                           "5B SUB\\$TEMP1.$$$",
                       }));
    v.ClearLog();
    CloseFiles(file, Counted("SUB\\A.TXT"));
    EXPECT_EQ(v.Log(), (std::vector<std::string>{
                           "INHERIT",
                           "REPLACE SUB\\$TEMP1.$$$ SUB\\A.TXT",
                           "41 SUB\\A.TXT",
                           "56 SUB\\$TEMP1.$$$ SUB\\A.TXT",
                       }));
    EXPECT_EQ(v.Bytes("SUB\\$TEMP.$$$"), "left");
    EXPECT_FALSE(v.Exists("SUB\\$TEMP1.$$$"));
    EXPECT_TRUE(v.Exists("SUB\\A.TXT"));
    EXPECT_EQ(v.OpenHandles(), 0);
}

} // namespace
