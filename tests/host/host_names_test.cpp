// Names on the host resolve without regard to letter case, also right after the host itself or
// another program added, removed or renamed an entry of the same directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_requests.h"

namespace {

class HostNames : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/namesXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        back_ = here;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(back_.c_str()), 0);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Opens and closes the name; the DOS error code, 0 when it opened.
    static uint16_t Open(const char* name) {
        const DosAnswer a = DosOpen(name, 0);
        if (a.Carry) return a.Ax;
        (void)DosClose(a.Ax);
        return 0;
    }
    std::string dir_, back_;
};

TEST_F(HostNames, LookupsFollowTheHostsOwnChanges) {
    close(open("Alpha.txt", O_CREAT | O_WRONLY, 0644));
    EXPECT_EQ(Open("ALPHA.TXT"), 0);
    EXPECT_EQ(Open("$temp.$$$"), 2); // the directory's names are now known

    const DosAnswer created = DosCreate("$TEMP.$$$", 0);
    ASSERT_FALSE(created.Carry);
    (void)DosClose(created.Ax);
    EXPECT_EQ(Open("$temp.$$$"), 0);

    ASSERT_FALSE(DosDelete("Alpha.txt").Carry); // an erase takes the exact name
    EXPECT_EQ(Open("ALPHA.txt"), 2);

    ASSERT_FALSE(DosRename("$temp.$$$", "Beta.TXT").Carry);
    EXPECT_EQ(Open("BETA.txt"), 0);
    EXPECT_EQ(Open("$Temp.$$$"), 2);
}

TEST_F(HostNames, LookupsSeeWhatAnotherProgramChanged) {
    EXPECT_EQ(Open("GAMMA.TXT"), 2);
    close(open("Gamma.txt", O_CREAT | O_WRONLY, 0644));
    // The directory's stamp moves on, as it does once any time has passed.
    const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, ".", later, 0), 0);
    EXPECT_EQ(Open("GAMMA.TXT"), 0);
}

} // namespace
