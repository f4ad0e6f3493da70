// Opening the converter's files over a scripted DOS machine: a long name that the plain open
// refuses is opened by its short alias, and the reports still name the long name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linetidy/convert_file.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"
#include "tests/lfn/fake_dos.h"
#include "tests/support/counted_text.h"

namespace {

uint8_t In[kStreamBufferSize], Out[kStreamBufferSize];

TEST(OpenFiles, LongInputRefusedByThePlainOpenIsOpenedByItsShortAlias) {
    ResetFake();
    InFile.Buffer = In;
    OutFile.Buffer = Out;
    Fake().Files["C:\\WEB\\INDEX~1.HTM"] = 0x20;
    Fake().PathNameAnswer = "C:\\WEB\\INDEX~1.HTM";
    ErrorCode = 0;
    OpenFiles(Counted("C:\\WEB\\index page.html"), Counted("C:\\WEB\\index page.html"));
    EXPECT_EQ(ErrorCode, 0);
    EXPECT_TRUE(UsingTemp); // the output is the input: through the temporary file
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{
                                "3D C:\\WEB\\index page.html",
                                "7160 1 128 C:\\WEB\\index page.html",
                                "3D C:\\WEB\\INDEX~1.HTM",
                                "LINK C:\\WEB\\index page.html",
                                "716C 16 C:\\WEB\\$TEMP.$$$",
                            }));
    Fake().Calls.clear();
    CloseFiles(Counted("C:\\WEB\\index page.html"));
    // Where no replacement in one step is offered, the old file goes by its long name, and
    // the text takes that name; the temporary file lay beside it.
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{
                                "INHERIT",
                                "REPLACE C:\\WEB\\$TEMP.$$$ C:\\WEB\\index page.html",
                                "7141 C:\\WEB\\index page.html",
                                "7156 C:\\WEB\\$TEMP.$$$ C:\\WEB\\index page.html",
                            }));
    EXPECT_EQ(Fake().Files.count("C:\\WEB\\index page.html"), 1u);
}

} // namespace

namespace {

// On a DOS without long names the same steps run through the short-name requests: the
// temporary file is made by create-new beside the file, and the old file is erased and the
// temporary file renamed, since no replacement in one step is offered.
TEST(OpenFiles, InPlaceWithoutLongNamesCreatesNewBesideAndErasesAndRenames) {
    ResetFake();
    InFile.Buffer = In;
    OutFile.Buffer = Out;
    Fake().LongNamesOffered = false;
    Fake().Files["SUB\\A.TXT"] = 0x20;
    Fake().Files["SUB\\$TEMP.$$$"] = 0x20; // a leftover: passed over, never opened
    ErrorCode = 0;
    OpenFiles(Counted("SUB\\A.TXT"), Counted("SUB\\A.TXT"));
    EXPECT_EQ(ErrorCode, 0);
    EXPECT_TRUE(UsingTemp);
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{
                                "3D SUB\\A.TXT",
                                "LINK SUB\\A.TXT",
                                "5B SUB\\$TEMP.$$$",
                                "5B SUB\\$TEMP1.$$$",
                            }));
    Fake().Calls.clear();
    CloseFiles(Counted("SUB\\A.TXT"));
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{
                                "INHERIT",
                                "REPLACE SUB\\$TEMP1.$$$ SUB\\A.TXT",
                                "41 SUB\\A.TXT",
                                "56 SUB\\$TEMP1.$$$ SUB\\A.TXT",
                            }));
    EXPECT_EQ(Fake().Files.count("SUB\\$TEMP.$$$"), 1u);
    EXPECT_EQ(Fake().Files.count("SUB\\$TEMP1.$$$"), 0u);
}

} // namespace
