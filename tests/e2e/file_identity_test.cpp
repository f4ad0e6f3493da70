// What a replaced file keeps on Linux, compared with dos2unix on the same files: permission
// bits, owner and group (or the file is left as it was), the read-only attribute; the bits of
// a new output; symbolic links, whose final file is converted; and device nodes, FIFOs and
// sockets, which are streams or refused, never replaced, and never waited for.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "converter_scenario.h"

namespace {

const std::string kText = "one\r\ntwo\r\n";
const std::string kUnix = "one\ntwo\n";
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

std::string Progress(const std::string& in, const std::string& out = "") {
    return kStartLine + "Converting " + in + (out.empty() ? "" : " to " + out) + "\r\n";
}

struct stat Status(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// A command run by the shell in dir, optionally as the user nobody; its exit code. (dos2unix
// answers 0 for every file when it is quiet, so it is run with its messages.)
int Shell(const TempDir& dir, const std::string& line, bool asNobody = false) {
    const std::string prefix =
        asNobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : std::string();
    const std::string command =
        "cd " + Quoted(dir.path()) + " && " + prefix + line + " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The converter in place, as the user nobody when asked, with a terminal for its streams.
RunResult ConvertInPlace(const TempDir& dir, const std::string& name, bool asNobody) {
    return RunShellLine(dir,
                        std::string(asNobody ? "exec setpriv --reuid=65534 --regid=65534 "
                                               "--clear-groups \"$LT\" /U "
                                             : "exec \"$LT\" /U ") +
                            Quoted(name) + " </dev/tty >/dev/tty",
                        StdinKind::Console, StdoutKind::Console);
}

bool HaveDos2unix() {
    return std::system("dos2unix --version >/dev/null 2>&1") == 0;
}

TEST(FileIdentity, PermissionBitsStayAsDos2unixKeepsThem) {
    if (!HaveDos2unix()) GTEST_SKIP() << "dos2unix is not installed";
    for (mode_t mode : {0600, 0640, 0664, 0750, 0444, 04755, 02775, 01777}) {
        SCOPED_TRACE(mode);
        TempDir ours, theirs;
        WriteFileBytes(ours / "F.TXT", kText);
        WriteFileBytes(theirs / "F.TXT", kText);
        chmod((ours / "F.TXT").c_str(), mode);
        chmod((theirs / "F.TXT").c_str(), mode);
        const RunResult got = ConvertInPlace(ours, "F.TXT", false);
        EXPECT_EQ(got.exitCode, 0);
        ASSERT_EQ(Shell(theirs, "dos2unix -q F.TXT"), 0);
        EXPECT_EQ(ReadFileBytes(ours / "F.TXT"), ReadFileBytes(theirs / "F.TXT"));
        EXPECT_EQ(Status(ours / "F.TXT").st_mode, Status(theirs / "F.TXT").st_mode);
        EXPECT_EQ(ListDirectory(ours.path()), std::vector<std::string>{"F.TXT"});
    }
}

// Owner and group are kept where the user may give them; where not, the file is left exactly
// as it was and the run says so, as dos2unix refuses it.
TEST(FileIdentity, OwnerAndGroupKeptOrTheFileLeftAsItWas) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's files need a privileged user";
    if (!HaveDos2unix()) GTEST_SKIP() << "dos2unix is not installed";
    if (std::system("setpriv --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv is not installed";
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool asNobody;
        bool kept; // the owner can be kept: the file is converted
    } cases[] = {
        {"RootConvertsAnotherUsersFile", kNobody, kNoGroup, 0640, false, true},
        {"NobodyConvertsRootsFile", 0, 0, 0666, true, false},
        {"NobodyConvertsItsFileOfAnotherGroup", kNobody, 0, 0664, true, false},
        {"NobodyConvertsItsOwnFile", kNobody, kNoGroup, 0600, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir ours, theirs;
        for (const TempDir* d : {&ours, &theirs}) {
            chmod(d->path().c_str(), 0777); // any user may create and rename there
            WriteFileBytes(*d / "F.TXT", kText);
            ASSERT_EQ(chown((*d / "F.TXT").c_str(), c.owner, c.group), 0);
            chmod((*d / "F.TXT").c_str(), c.mode);
        }
        const RunResult got = ConvertInPlace(ours, "F.TXT", c.asNobody);
        const int dos2unix = Shell(theirs, "dos2unix F.TXT", c.asNobody);
        EXPECT_EQ(got.exitCode == 0, dos2unix == 0);
        EXPECT_EQ(ReadFileBytes(ours / "F.TXT"), ReadFileBytes(theirs / "F.TXT"));
        const struct stat a = Status(ours / "F.TXT"), b = Status(theirs / "F.TXT");
        EXPECT_EQ(a.st_uid, b.st_uid);
        EXPECT_EQ(a.st_gid, b.st_gid);
        EXPECT_EQ(a.st_mode, b.st_mode);
        EXPECT_EQ(a.st_uid, c.owner);
        EXPECT_EQ(a.st_gid, c.group);
        EXPECT_EQ(ReadFileBytes(ours / "F.TXT"), c.kept ? kUnix : kText);
        if (c.kept) {
            EXPECT_EQ(got.err, "");
        } else {
            EXPECT_EQ(got.err, "\r\nError: Access Denied while Renaming $TEMP.$$$ to F.TXT\r\n");
            EXPECT_EQ(got.exitCode, 5);
        }
        EXPECT_EQ(ListDirectory(ours.path()), std::vector<std::string>{"F.TXT"});
    }
}

// A new output takes the input's permission bits, as dos2unix gives them to its new file.
TEST(FileIdentity, NewOutputTakesTheInputsBits) {
    if (!HaveDos2unix()) GTEST_SKIP() << "dos2unix is not installed";
    for (const char* output : {"B.TXT", "LONGOUTPUTNAME.TXT"}) {
        for (mode_t mode : {0600, 0640, 0755, 0444}) {
            SCOPED_TRACE(std::string(output) + " " + std::to_string(mode));
            TempDir dir;
            WriteFileBytes(dir / "A.TXT", kText);
            chmod((dir / "A.TXT").c_str(), mode);
            const RunResult got = RunShellLine(
                dir, "exec \"$LT\" /U A.TXT " + std::string(output) + " </dev/tty >/dev/tty",
                StdinKind::Console, StdoutKind::Console);
            EXPECT_EQ(got.exitCode, 0);
            ASSERT_EQ(Shell(dir, "dos2unix -q -n A.TXT THEIRS"), 0);
            EXPECT_EQ(ReadFileBytes(dir / output), kUnix);
            EXPECT_EQ(Status(dir / output).st_mode, Status(dir / "THEIRS").st_mode);
        }
    }
}

// An output that exists is replaced through the temporary file (a long name) and keeps its
// own permission bits, whatever the input's are: the same, fewer or more.
TEST(FileIdentity, ReplacedOutputKeepsItsOwnBits) {
    for (mode_t input : {0644, 0600}) {
        for (mode_t output : {0644, 0600, 0640, 0755}) {
            SCOPED_TRACE(std::to_string(input) + " into " + std::to_string(output));
            TempDir dir;
            WriteFileBytes(dir / "A.TXT", kText);
            WriteFileBytes(dir / "LONGOUTPUTNAME.TXT", "old\r\n");
            chmod((dir / "A.TXT").c_str(), input);
            chmod((dir / "LONGOUTPUTNAME.TXT").c_str(), output);
            const RunResult got =
                RunShellLine(dir, "exec \"$LT\" /U A.TXT LONGOUTPUTNAME.TXT </dev/tty >/dev/tty",
                             StdinKind::Console, StdoutKind::Console);
            EXPECT_EQ(got.exitCode, 0);
            EXPECT_EQ(ReadFileBytes(dir / "LONGOUTPUTNAME.TXT"), kUnix);
            EXPECT_EQ(Status(dir / "LONGOUTPUTNAME.TXT").st_mode & 07777, output);
            EXPECT_EQ(Status(dir / "A.TXT").st_mode & 07777, input);
            EXPECT_EQ(ListDirectory(dir.path()),
                      (std::vector<std::string>{"A.TXT", "LONGOUTPUTNAME.TXT"}));
        }
    }
}

// A link converted in place stays a link, and the file at its end is converted beside itself.
TEST(Links, TheFileAtTheEndOfALinkIsConverted) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out, err;
        int exitCode;
    } cases[] = {
        {"InPlace", {"L.TXT"}, Progress("L.TXT"), "", 0},
        {"Chain", {"CHAIN.TXT"}, Progress("CHAIN.TXT"), "", 0},
        {"IntoALinkToTheInput", {"SUB\\A.TXT", "L.TXT"}, Progress("SUB\\A.TXT", "L.TXT"), "", 0},
        {"IntoALongNamedLink",
         {"SUB\\A.TXT", "LONGLINKNAME.TXT"},
         Progress("SUB\\A.TXT", "LONGLINKNAME.TXT"),
         "",
         0},
        {"DanglingInPlace",
         {"GONE.TXT"},
         Progress("GONE.TXT"),
         "\r\nError: File not Found while Opening GONE.TXT\r\n",
         2},
        {"DanglingOutput",
         {"SUB\\A.TXT", "GONE.TXT"},
         Progress("SUB\\A.TXT", "GONE.TXT"),
         "\r\nError: File not Found while Opening GONE.TXT\r\n",
         2},
        {"DanglingLongOutput",
         {"SUB\\A.TXT", "GONEAWAYLONG.TXT"},
         Progress("SUB\\A.TXT", "GONEAWAYLONG.TXT"),
         "\r\nError: File not Found while Opening GONEAWAYLONG.TXT\r\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        mkdir((dir / "SUB").c_str(), 0755);
        WriteFileBytes(dir / "SUB/A.TXT", kUnix);
        WriteFileBytes(dir / "SUB/$TEMP.$$$", "a leftover\n"); // beside the file: passed over
        symlink("SUB/A.TXT", (dir / "L.TXT").c_str());
        symlink("L.TXT", (dir / "CHAIN.TXT").c_str());
        symlink("SUB/A.TXT", (dir / "LONGLINKNAME.TXT").c_str());
        symlink("SUB/NONE.TXT", (dir / "GONE.TXT").c_str());
        symlink("SUB/NONE.TXT", (dir / "GONEAWAYLONG.TXT").c_str());
        Scenario s{c.name, c.args};
        const RunResult got = RunScenarioIn(dir, s);
        EXPECT_EQ(got.out, c.out);
        EXPECT_EQ(got.err, c.err);
        EXPECT_EQ(got.exitCode, c.exitCode);
        // Every link is still the link it was, and nothing else appeared anywhere.
        EXPECT_EQ(ListDirectory(dir.path()),
                  (std::vector<std::string>{"CHAIN.TXT", "GONE.TXT", "GONEAWAYLONG.TXT", "L.TXT",
                                            "LONGLINKNAME.TXT", "SUB"}));
        for (const char* link : {"L.TXT", "CHAIN.TXT", "LONGLINKNAME.TXT", "GONE.TXT"})
            EXPECT_TRUE(S_ISLNK(Status(dir / link).st_mode)) << link;
        EXPECT_EQ(DirectoryFiles(dir / "SUB"), (Files{{"A.TXT", c.exitCode == 0 ? kText : kUnix},
                                                      {"$TEMP.$$$", "a leftover\n"}}));
    }
}

TEST(Links, AWalkNeverEntersALinkToADirectory) {
    TempDir dir;
    mkdir((dir / "TREE").c_str(), 0755);
    mkdir((dir / "ELSEWHERE").c_str(), 0755);
    WriteFileBytes(dir / "TREE/A.TXT", kUnix);
    WriteFileBytes(dir / "ELSEWHERE/B.TXT", kUnix);
    symlink("../ELSEWHERE", (dir / "TREE/LINKED").c_str());
    symlink("..", (dir / "TREE/LOOP").c_str());
    RunRequest r;
    r.program = LinetidyPath();
    r.cwd = dir / "TREE";
    r.args = {"*.TXT", "/S", "/Q"};
    r.in = StdinKind::Console;
    r.out = StdoutKind::Console;
    r.timeoutSeconds = 10;
    const RunResult got = RunProgram(r);
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir / "TREE/A.TXT"), kText);
    EXPECT_EQ(ReadFileBytes(dir / "ELSEWHERE/B.TXT"), kUnix);
}

void MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

// Named in place, what is no regular file is refused before anything is read or written; as
// the input or output of a file-to-file conversion a device or FIFO is a stream. No open ever
// waits for the other side of a FIFO.
TEST(SpecialFiles, StreamsOrRefusedNeverReplaced) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out, err;
        int exitCode;
        std::string b; // what B.TXT holds afterwards ("-": there is none)
    } cases[] = {
        {"FifoInPlace",
         {"FIFO"},
         Progress("FIFO"),
         "\r\nError: Access Denied while Opening FIFO\r\n",
         5,
         "-"},
        {"DeviceInPlace",
         {"\\dev\\null"},
         Progress("\\dev\\null"),
         "\r\nError: Access Denied while Opening \\dev\\null\r\n",
         5,
         "-"},
        {"SocketInPlace",
         {"SOCKET"},
         Progress("SOCKET"),
         "\r\nError: Access Denied while Opening SOCKET\r\n",
         5,
         "-"},
        {"IntoADevice", {"A.TXT", "\\dev\\null"}, Progress("A.TXT", "\\dev\\null"), "", 0, "-"},
        {"IntoAFifoThatNobodyReads",
         {"A.TXT", "FIFO"},
         Progress("A.TXT", "FIFO"),
         "\r\nError: Access Denied while Opening FIFO\r\n",
         5,
         "-"},
        {"IntoALongNamedFifoThatNobodyReads",
         {"A.TXT", "LONGFIFONAME"},
         Progress("A.TXT", "LONGFIFONAME"),
         "\r\nError: Access Denied while Opening LONGFIFONAME\r\n",
         5,
         "-"},
        {"IntoASocket",
         {"A.TXT", "SOCKET"},
         Progress("A.TXT", "SOCKET"),
         "\r\nError: Access Denied while Opening SOCKET\r\n",
         5,
         "-"},
        {"FromAFifoThatNobodyWrites", {"FIFO", "B.TXT"}, Progress("FIFO", "B.TXT"), "", 0, ""},
        {"FromADevice", {"\\dev\\null", "B.TXT"}, Progress("\\dev\\null", "B.TXT"), "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", kUnix);
        mkfifo((dir / "FIFO").c_str(), 0644);
        mkfifo((dir / "LONGFIFONAME").c_str(), 0644);
        MakeSocket(dir / "SOCKET");
        Scenario s{c.name, c.args};
        const RunResult got = RunScenarioIn(dir, s);
        EXPECT_FALSE(got.timedOut);
        EXPECT_EQ(got.out, c.out);
        EXPECT_EQ(got.err, c.err);
        EXPECT_EQ(got.exitCode, c.exitCode);
        EXPECT_TRUE(S_ISFIFO(Status(dir / "FIFO").st_mode));
        EXPECT_TRUE(S_ISFIFO(Status(dir / "LONGFIFONAME").st_mode));
        EXPECT_TRUE(S_ISSOCK(Status(dir / "SOCKET").st_mode));
        EXPECT_TRUE(S_ISCHR(Status("/dev/null").st_mode));
        Files expected = {{"A.TXT", kUnix}};
        if (c.b != "-") expected["B.TXT"] = c.b;
        EXPECT_EQ(DirectoryFiles(dir.path()), expected);
    }
}

// With the other side there, a FIFO carries the text both ways; a device with a long name is
// written as the stream it is, never replaced by a file.
TEST(SpecialFiles, FifosAndDevicesCarryTheText) {
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", kUnix);
    mkfifo((dir / "FIFO").c_str(), 0644);
    mkfifo((dir / "LONGFIFONAME").c_str(), 0644);
    const RunResult got =
        RunShellLine(dir,
                     // The shell holds each FIFO open while the converter opens its other side, so
                     // that the other side is there; the converter's own input is its handle 5,
                     // the first after the two device handles.
                     "umask 027\n"
                     "exec 3<>FIFO\n"
                     "\"$LT\" A.TXT FIFO </dev/tty >/dev/tty; echo $? >rc1\n"
                     "head -c 10 <&3 >read.out; exec 3<&-\n"
                     "exec 3<>LONGFIFONAME\n"
                     "\"$LT\" A.TXT LONGFIFONAME </dev/tty >/dev/tty; echo $? >rc2\n"
                     "head -c 10 <&3 >long.out; exec 3<&-\n"
                     "exec 4<>FIFO; printf 'x\\ny' >&4\n"
                     "\"$LT\" FIFO B.TXT 4>&- </dev/tty >/dev/tty & l=$!\n"
                     "while [ \"$(readlink /proc/$l/fd/5)\" != \"$PWD/FIFO\" ]; do :; done\n"
                     "exec 4>&-; wait $l; echo $? >rc3\n",
                     StdinKind::Console, StdoutKind::Console);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(ReadFileBytes(dir / "rc1") + ReadFileBytes(dir / "rc2") + ReadFileBytes(dir / "rc3"),
              "0\n0\n0\n");
    EXPECT_EQ(ReadFileBytes(dir / "read.out"), kText);
    EXPECT_EQ(ReadFileBytes(dir / "long.out"), kText);
    EXPECT_EQ(ReadFileBytes(dir / "B.TXT"), "x\r\ny\r\n");
    // A new output made from what is no file gets the bits every new file gets.
    EXPECT_EQ(Status(dir / "B.TXT").st_mode & 07777, 0640u);
    EXPECT_TRUE(S_ISFIFO(Status(dir / "FIFO").st_mode));
    EXPECT_TRUE(S_ISFIFO(Status(dir / "LONGFIFONAME").st_mode));
    EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), kUnix);

    if (geteuid() != 0) GTEST_SKIP() << "a device node needs a privileged user";
    ASSERT_EQ(mknod((dir / "LONGDEVICENAME").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    Scenario s{"IntoALongNamedDevice", {"A.TXT", "LONGDEVICENAME"}};
    const RunResult device = RunScenarioIn(dir, s);
    EXPECT_EQ(device.err, "");
    EXPECT_EQ(device.exitCode, 0);
    EXPECT_TRUE(S_ISCHR(Status(dir / "LONGDEVICENAME").st_mode));
}

} // namespace
