// The converter's fast paths against a plain byte-at-a-time model of the line rules, over
// random inputs full of line ends, NULs, break characters and bytes that the strip changes,
// under every option that changes what is written.
#include <gtest/gtest.h>

#include <random>

#include "program_runner.h"
#include "tests/support/tab_expansion.h"

namespace {

struct Model {
    std::string in;
    size_t pos = 0;
    unsigned width = 255;
    bool strip = false;
    bool tabs = false;
    std::string end = "\n";
    unsigned pendingCR = 0;
    bool afterLF = false;
    bool held = false;
    unsigned char heldChar = 0;

    bool atEnd() const { return pos >= in.size() || in[pos] == '\x1a'; }
    unsigned char next() {
        unsigned char c = static_cast<unsigned char>(in[pos++]);
        return strip ? c & 0x7F : c;
    }
    bool linesRemain() {
        while (afterLF && !atEnd() &&
               ((static_cast<unsigned char>(in[pos]) & (strip ? 0x7F : 0xFF)) == '\r'))
            ++pos;
        return !atEnd() || held || pendingCR > 1;
    }
    // One line before trimming: reading resumes after the break by moving the position back.
    std::string rawLine() {
        std::string line;
        std::vector<size_t> after; // input position after each appended character
        for (;;) {
            unsigned char c;
            if (held) {
                c = heldChar;
                held = false;
            } else {
                if (atEnd()) return line;
                c = next();
            }
            if (c != '\r' && c != '\n') {
                afterLF = false;
                if (pendingCR > 0) {
                    held = true;
                    heldChar = c;
                    return line;
                }
            }
            if (c == '\n') {
                pendingCR = 0;
                afterLF = true;
                return line;
            }
            if (c == '\r') {
                if (!afterLF) ++pendingCR;
                continue;
            }
            if (c == 0) continue;
            line += static_cast<char>(c);
            after.push_back(pos);
            if (line.size() == width) {
                size_t cut = line.find_last_of(' ');
                if (cut == std::string::npos) cut = line.find_last_of('>');
                if (cut == std::string::npos) cut = line.find_last_of(';');
                if (cut != std::string::npos) {
                    pos = after[cut];
                    // a held character came before any input byte of this line
                    line.resize(cut + 1);
                }
                return line;
            }
        }
    }
    // Tabs become blanks to the next multiple of eight columns, after the trim.
    std::string expand(const std::string& line) const {
        return tabs ? ExpandTabsModel(line) : line;
    }
    std::string convert() {
        std::string out;
        while (linesRemain()) {
            std::string line;
            if (pendingCR > 0 && --pendingCR > 0) {
            } else {
                line = rawLine();
                while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32)
                    line.pop_back();
            }
            out += expand(line) + end;
        }
        return out;
    }
};

// Bytes drawn one by one: short lines, every kind of line end, NULs and strip-changed bytes.
std::string ByteSoup(std::mt19937& rng, size_t length) {
    const std::string alphabet = std::string("aaaaaaaabbbbcc    >;\r\r\n\n\t", 26) +
                                 std::string("\0\x8d\x8a\x9a\xa0\xc1\x80\x89\x1a", 9);
    std::string s;
    for (size_t i = 0; i < length; ++i) {
        // End marks are rare, so that most inputs run to their physical end.
        char c = alphabet[rng() % alphabet.size()];
        if (c == '\x1a' && rng() % 50 != 0) c = 'z';
        s += c;
    }
    return s;
}

// Text as files hold it: lines of words whose lengths crowd round the width, trailing blanks
// and tabs, and a few line-end styles mixed in one file.
std::string WordLines(std::mt19937& rng, size_t length, unsigned width) {
    const std::vector<std::string> ends = {"\r\n", "\n",     "\r",       "\n\r",  "\r\r\n",
                                           "\r\r", "\r\r\r", "\r\n\r\n", "\n\r\r"};
    std::vector<std::string> mix;
    for (int i = 0; i < 3; ++i)
        mix.push_back(ends[rng() % ends.size()]);
    std::string s;
    while (s.size() < length) {
        size_t want;
        switch (rng() % 4) {
        case 0:
            want = rng() % 30;
            break;
        case 1:
            want = width - 2 + rng() % 5; // around the width, on both sides
            break;
        case 2:
            want = 250 + rng() % 12;
            break;
        default:
            want = rng() % 700;
        }
        std::string line;
        while (line.size() < want) {
            const unsigned r = rng() % 100;
            if (r < 14)
                line += ' ';
            else if (r < 17)
                line += "\t>;\xa0\x89"[rng() % 5];
            else if (r == 17 && rng() % 4 == 0)
                line += std::string("\0\x80\x8d\x8a\x9a\x01", 6)[rng() % 6];
            else
                line += "abcdefghijklmnopqrstuvwxyz0123456789\xe9"[rng() % 37];
        }
        if (rng() % 5 == 0) line.append(1 + rng() % 4, ' ');
        if (rng() % 20 == 0) line += '\t';
        s += line + mix[rng() % mix.size()];
    }
    if (rng() % 20 == 0) s.insert(rng() % (s.size() + 1), 1, '\x1a');
    return s;
}

TEST(LineEngineModel, RandomInputsMatchTheLineRules) {
    std::mt19937 rng(20261222);
    const std::vector<std::pair<std::string, std::string>> ends = {
        {"/U", "\n"}, {"", "\r\n"}, {"/M", "\r"}};
    for (int round = 0; round < 240; ++round) {
        Model m;
        m.width = rng() % 2 ? 255 : 10 + rng() % 246;
        // A few inputs span several of the host's 256 KB blocks, a third of the rest some of
        // the 64 KB that a pipe hands over at once.
        size_t length = rng() % 3 == 0 ? 20000 + rng() % 80000 : rng() % 400;
        if (round % 40 == 6 || round % 40 == 7) length = 600000 + rng() % 100000;
        m.in = round % 2 ? ByteSoup(rng, length) : WordLines(rng, length, m.width);
        m.strip = rng() % 3 == 0;
        m.tabs = rng() % 3 == 0;
        const auto& [mode, end] = ends[rng() % ends.size()];
        m.end = end;
        const std::string input = m.in;
        const std::string expected = m.convert();

        TempDir dir;
        RunRequest r;
        r.program = LinetidyPath();
        r.cwd = dir.path();
        r.args = {"/W:" + std::to_string(m.width)};
        if (!mode.empty()) r.args.push_back(mode);
        if (m.strip) r.args.push_back("/7");
        if (m.tabs) r.args.push_back("/T");
        r.input = input;
        r.in = round % 4 < 2 ? StdinKind::Pipe : StdinKind::File;
        RunResult got = RunProgram(r);
        ASSERT_EQ(got.exitCode, 0);
        ASSERT_EQ(got.out, expected) << "round " << round << " width " << m.width << " strip "
                                     << m.strip << " tabs " << m.tabs << " mode " << mode;
    }
}

} // namespace
