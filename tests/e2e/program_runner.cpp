#include "program_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // the program stopped reading
        done += static_cast<size_t>(n);
    }
}

std::string TempFileName() {
    char name[] = "/tmp/runXXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return name;
}

// The tests take in what their programs leave behind: a process whose parent ends becomes the
// test's own child, not init's, so that EndLeftovers finds it and ctest's end of a timed-out
// test reaches it.
struct TestProcess {
    TestProcess() {
        signal(SIGPIPE, SIG_IGN);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
} testProcess;

// The children of the test process at this moment, from each process's parent in /proc.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* e = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state ppid ...", where the name may hold blanks and parentheses.
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == self) children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// Whether the program has ended, leaving it to be waited for: until then no other process can
// take its number, nor its process group's.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Ends what a run left behind once its program has been waited for: the rest of its process
// group (the program leads a session of its own), and every process that left the group and
// outlived its parent, which the test process has taken in. Each is waited for, so that none
// is left even as a zombie.
void EndLeftovers(pid_t group) {
    for (int round = 0; round < 2000; ++round) {
        const bool groupLeft = kill(-group, SIGKILL) == 0;
        const std::vector<pid_t> children = Children();
        if (!groupLeft && children.empty()) return;
        for (pid_t child : children)
            kill(child, SIGKILL);
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
        // Members of the group that are still dying: their children come to the test next.
        if (children.empty()) usleep(1000);
    }
}

} // namespace

// LT_TEST_LINETIDY runs the tests against another build of the converter (an older one, to
// see a test fail where it should).
std::string LinetidyPath() {
    const char* other = std::getenv("LT_TEST_LINETIDY");
    return other != nullptr && *other != 0 ? other : LT_LINETIDY_PATH;
}
std::string CorescanPath() {
    return LT_CORESCAN_PATH;
}

TempDir::TempDir() {
    char name[] = "/tmp/e2eXXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    path_ = name;
}

TempDir::~TempDir() {
    std::string cmd = "chmod -R u+w '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) {}
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

RunResult RunProgram(const RunRequest& r) {
    RunResult result;
    const bool terminal = r.in == StdinKind::Console || r.out == StdoutKind::Console;
    const std::string outFile = TempFileName();
    const std::string errFile = TempFileName();
    const std::string inFile = TempFileName();
    if (r.in == StdinKind::File) WriteFileBytes(inFile, r.input);

    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    if (r.in == StdinKind::Pipe && pipe(inPipe) != 0) std::abort();
    if (r.out == StdoutKind::Pipe && pipe(outPipe) != 0) std::abort();

    int master = -1;
    const pid_t parent = getpid();
    pid_t pid;
    if (terminal) {
        termios raw{};
        cfmakeraw(&raw); // exact bytes both ways: no echo, no CR added before LF
        winsize ws{25, 80, 0, 0};
        pid = forkpty(&master, nullptr, r.cookedTerminal ? nullptr : &raw, &ws);
    } else {
        pid = fork();
    }
    if (pid < 0) std::abort();
    if (pid == 0) {
        if (!terminal) setsid(); // no controlling terminal: no keyboard to wait for
        // Ended with the test, whatever ends the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        if (r.in == StdinKind::Pipe) {
            dup2(inPipe[0], 0);
            close(inPipe[0]);
            close(inPipe[1]);
        } else if (r.in == StdinKind::File) {
            int fd = open(inFile.c_str(), O_RDONLY);
            dup2(fd, 0);
            close(fd);
        } else if (r.in == StdinKind::Null) {
            int fd = open("/dev/null", O_RDONLY);
            dup2(fd, 0);
            close(fd);
        }
        if (r.out == StdoutKind::File) {
            int fd = open(outFile.c_str(), O_WRONLY | O_TRUNC);
            dup2(fd, 1);
            close(fd);
        } else if (r.out == StdoutKind::Pipe) {
            dup2(outPipe[1], 1);
            close(outPipe[0]);
            close(outPipe[1]);
        }
        int fd = open(errFile.c_str(), O_WRONLY | O_TRUNC);
        dup2(fd, 2);
        close(fd);
        if (!r.cwd.empty() && chdir(r.cwd.c_str()) != 0) _exit(126);
        for (const auto& [k, v] : r.env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        std::string argv0 = r.argv0.empty() ? r.program : r.argv0;
        argv.push_back(argv0.data());
        std::vector<std::string> args = r.args;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The program starts with the three standard handles only, as under DOS, whatever
        // the test runner itself holds open.
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        execv(r.program.c_str(), argv.data());
        _exit(127);
    }

    std::thread feeder;
    if (r.in == StdinKind::Pipe) {
        close(inPipe[0]);
        feeder = std::thread([fd = inPipe[1], bytes = r.input] {
            WriteAll(fd, bytes);
            close(fd);
        });
    }
    if (r.out == StdoutKind::Pipe) close(outPipe[1]);
    if (terminal) {
        std::string typed = r.keys;
        if (r.in == StdinKind::Console) typed = r.input + r.keys;
        if (r.cookedTerminal) usleep(500000);
        WriteAll(master, typed);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(r.timeoutSeconds);
    int status = 0;
    bool exited = false;
    std::string console, piped;
    // The program may close its last handle on the terminal (standard output) before it ends;
    // the terminal then reads as hung up, but it stays open until the program has ended, since
    // closing it would send the program a hangup signal.
    bool masterHungUp = false;
    for (;;) {
        pollfd fds[2];
        int n = 0;
        if (master >= 0 && !masterHungUp) fds[n++] = {master, POLLIN, 0};
        if (r.out == StdoutKind::Pipe && outPipe[0] >= 0) fds[n++] = {outPipe[0], POLLIN, 0};
        if (n > 0)
            poll(fds, static_cast<nfds_t>(n), 20);
        else
            usleep(2000);
        char buf[65536];
        for (int i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                (fds[i].fd == master ? console : piped).append(buf, static_cast<size_t>(got));
            } else if (fds[i].fd == master) {
                masterHungUp = true;
            } else {
                close(outPipe[0]);
                outPipe[0] = -1;
            }
        }
        if (!exited && HasEnded(pid)) {
            // Whatever it started in its group ends with it; what it wrote stays to be read.
            exited = true;
            kill(-pid, SIGKILL);
        }
        if (exited && master < 0 && (r.out != StdoutKind::Pipe || outPipe[0] < 0)) break;
        if (exited && master >= 0) {
            // Drain what the terminal still holds, then stop.
            ssize_t got;
            while ((got = read(master, buf, sizeof buf)) > 0)
                console.append(buf, static_cast<size_t>(got));
            close(master);
            master = -1;
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            result.timedOut = true;
            exited = true;
            if (master >= 0) close(master);
            master = -1;
            if (outPipe[0] >= 0) close(outPipe[0]);
            outPipe[0] = -1;
            break;
        }
    }
    waitpid(pid, &status, 0);
    EndLeftovers(pid);
    if (feeder.joinable()) feeder.join();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = r.out == StdoutKind::Console ? console
                 : r.out == StdoutKind::Pipe  ? piped
                                              : ReadFileBytes(outFile);
    result.err = ReadFileBytes(errFile);
    unlink(outFile.c_str());
    unlink(errFile.c_str());
    unlink(inFile.c_str());
    return result;
}
