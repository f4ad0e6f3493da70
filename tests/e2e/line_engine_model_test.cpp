// The converter's fast paths against a plain byte-at-a-time model of the line rules, over
// random inputs full of line ends, NULs, break characters and bytes that the strip changes.
#include <gtest/gtest.h>

#include <random>

#include "program_runner.h"

namespace {

struct Model {
    std::string in;
    size_t pos = 0;
    unsigned width = 255;
    bool strip = false;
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
            out += line + "\n";
        }
        return out;
    }
};

TEST(LineEngineModel, RandomInputsMatchTheLineRules) {
    std::mt19937 rng(20261222);
    const std::string alphabet = std::string("aaaaaaaabbbbcc    >;\r\r\n\n\t", 26) +
                                 std::string("\0\x8d\x8a\x9a\xa0\xc1\x80\x1a", 8);
    for (int round = 0; round < 120; ++round) {
        Model m;
        const size_t length = rng() % 3 == 0 ? 20000 + rng() % 20000 : rng() % 400;
        for (size_t i = 0; i < length; ++i) {
            // End marks are rare, so that most inputs run to their physical end.
            char c = alphabet[rng() % alphabet.size()];
            if (c == '\x1a' && rng() % 50 != 0) c = 'z';
            m.in += c;
        }
        m.width = rng() % 2 ? 255 : 10 + rng() % 60;
        m.strip = rng() % 3 == 0;
        const std::string input = m.in;
        const std::string expected = m.convert();

        TempDir dir;
        RunRequest r;
        r.program = LinetidyPath();
        r.cwd = dir.path();
        r.args = {"/U", "/W:" + std::to_string(m.width)};
        if (m.strip) r.args.push_back("/7");
        r.input = input;
        r.in = round % 2 ? StdinKind::Pipe : StdinKind::File;
        RunResult got = RunProgram(r);
        ASSERT_EQ(got.exitCode, 0);
        ASSERT_EQ(got.out, expected)
            << "round " << round << " width " << m.width << " strip " << m.strip;
    }
}

} // namespace
