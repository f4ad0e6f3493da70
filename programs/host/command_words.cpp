#include "programs/host/command_words.h"

#include <algorithm>

#include "platform/dos_requests.h"

namespace {

bool IsHelpWord(const std::string& w) {
    return w == "/?" || w == "--help" || w == "-h" || w == "-?";
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool KnownSwitch(const CommandRules& rules, char c) {
    c = Upper(c);
    for (const char* s = rules.Switches; *s != 0; ++s)
        if (*s == c) return true;
    return false;
}

// "/X" pieces, each a switch of the program; a value may follow the letter of the one that
// takes it.
bool IsSwitchRun(const CommandRules& rules, const std::string& text) {
    if (text.size() < 2 || text[0] != '/') return false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t next = std::min(text.find('/', at + 1), text.size());
        const std::string piece = text.substr(at + 1, next - at - 1);
        if (piece.empty() || !KnownSwitch(rules, piece[0])) return false;
        if (piece.size() > 1 && Upper(piece[0]) != rules.ValueSwitch) return false;
        at = next;
    }
    return true;
}

// The first "/" after the start from which the rest of the word is a run of switches (a
// switch glued to a name, FILE.TXT/W:80); npos when there is none.
size_t GluedSwitches(const CommandRules& rules, const std::string& w) {
    for (size_t p = w.find('/', 1); p != std::string::npos; p = w.find('/', p + 1))
        if (IsSwitchRun(rules, w.substr(p))) return p;
    return std::string::npos;
}

// A word whose text before its last "/" names an existing directory is a host path.
bool IsHostPath(const CommandRules& rules, const std::string& w) {
    const size_t last = w.rfind('/');
    if (last == std::string::npos || last == 0) return false;
    return rules.IsDirectory(w.substr(0, last));
}

std::string Backslashed(std::string w) {
    std::replace(w.begin(), w.end(), '/', '\\');
    return w;
}

bool IsSeparator(const CommandRules& rules, char c) {
    return rules.WordsAreNames ? static_cast<unsigned char>(c) <= 32 : c == ' ';
}

std::string Trimmed(const CommandRules& rules, const std::string& word) {
    size_t first = 0, last = word.size();
    while (first < last && IsSeparator(rules, word[first]))
        ++first;
    while (last > first && IsSeparator(rules, word[last - 1]))
        --last;
    return word.substr(first, last - first);
}

struct Mapped {
    std::string Word;
    bool Refused = false;
};

// A name word with "/" in it: a host path becomes a DOS path; switches glued to its end stay.
Mapped MapName(const CommandRules& rules, const std::string& w) {
    if (w.find('/') == std::string::npos) return {w};
    if (w[0] == '/' && IsSwitchRun(rules, w)) return {w};
    if (IsHostPath(rules, w)) return {Backslashed(w)};
    const size_t glued = GluedSwitches(rules, w);
    if (glued != std::string::npos) return {Backslashed(w.substr(0, glued)) + w.substr(glued)};
    // "/X", or a word that starts as a switch would ("/X/..."): an unknown switch.
    if (w[0] == '/') {
        const size_t second = w.find('/', 1);
        if (second == std::string::npos || second == 2) return {w, true};
    }
    // A path whose directory is missing, or a name with an unknown switch glued to it: either
    // way no "/" may start a switch inside it, and the program reports the missing directory.
    return {Backslashed(w)};
}

} // namespace

HostCommandLine FormCommandLine(const CommandRules& rules, const std::vector<std::string>& words) {
    HostCommandLine line;
    const std::string program = rules.Program;
    // The first of the help and version requests is the one answered.
    for (const std::string& word : words) {
        const std::string w = Trimmed(rules, word);
        line.Help = IsHelpWord(w);
        line.Version = w == "--version";
        if (line.Help || line.Version) break;
    }
    if (line.Version) return line;
    if (line.Help) {
        // Nothing is opened for a help request, so the other words cannot harm.
        line.Tail = " /?";
        return line;
    }
    std::vector<std::string> tail;
    for (const std::string& word : words) {
        if (word.empty()) {
            if (!rules.WordsAreNames) continue;
            line.Refusal = program + ": an empty name names no file";
            return line;
        }
        const std::string w = Trimmed(rules, word);
        if (w.empty()) continue; // blanks alone add nothing to the tail
        if (rules.TakesCheck && w == "--check") {
            line.Check = true;
            continue;
        }
        if (std::any_of(w.begin(), w.end(), [&](char c) { return IsSeparator(rules, c); })) {
            std::string wildcard = w;
            for (char& c : wildcard)
                if (IsSeparator(rules, c)) c = '?';
            line.Refusal = program + ": \"" + w +
                           "\" holds a blank, which the command line cannot pass; a wildcard " +
                           "matches it: " + wildcard;
            return line;
        }
        if (w[0] == '-') {
            line.Refusal = program + ": unknown switch " + w;
            return line;
        }
        Mapped m;
        if (rules.WordsAreNames) {
            m = MapName(rules, w);
        } else {
            m.Word = w;
            m.Refused = w[0] == '/' && !IsSwitchRun(rules, w);
        }
        if (m.Refused) {
            line.Refusal = program + ": unknown switch " + w;
            return line;
        }
        tail.push_back(m.Word);
    }
    for (const std::string& w : tail)
        line.Tail += " " + w;
    if (line.Tail.size() > kTailLimit) {
        line.Refusal =
            program + ": the command line is longer than " + std::to_string(kTailLimit) + " bytes";
        return line;
    }
    if (rules.CountNames != nullptr) line.Names = rules.CountNames(line.Tail);
    if (line.Names > rules.MaxNames) {
        line.Refusal = program +
                       ": more names than input and output (did the shell expand a wildcard?): "
                       "quote the wildcard, as in " +
                       program + " '*.TXT', so that the program expands it";
        return line;
    }
    return line;
}

std::string DosProgramPath(const std::string& argv0) {
    std::string path = argv0;
    for (char& c : path)
        c = Upper(c);
    return path;
}

bool DosDirectoryExists(const std::string& dosPath) {
    std::string path = dosPath;
    if (!path.empty() && path.back() == ':') path += '\\';
    uint16_t attributes = 0;
    return !DosGetAttributes(path.c_str(), attributes).Failed() &&
           (attributes & kAttrDirectory) != 0;
}
