// Canonical names (60h) are built from the text alone, as DOS builds them: "C:\" and the
// upper-cased components with "." and ".." folded. A UNC name answers path not found: no
// network redirector runs on the host.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_paths.h"
#include "platform/host/host_short_names.h"

DosAnswer DosTrueName(const char* path, char* canonical) {
    std::string s(path);
    for (char& c : s)
        if (c == '/') c = '\\';
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') return Fail(kPathNotFound);
    char drive = 'C';
    if (s.size() >= 2 && s[1] == ':') {
        drive = UpperAscii(s[0]);
        s.erase(0, 2);
    }
    if (drive != 'C') return Fail(kInvalidDrive);
    if (s.empty() || s[0] != '\\') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) return Fail(kPathNotFound);
        s = DosPathFromHost(cwd).substr(2) + "\\" + s;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find('\\', i);
        if (j == std::string::npos) j = s.size();
        const std::string part = s.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(UpperName(part));
        }
        i = j + 1;
    }
    std::string out = "C:\\";
    for (size_t k = 0; k < parts.size(); ++k)
        out += (k == 0 ? "" : "\\") + parts[k];
    if (out.size() > 127) return Fail(kPathNotFound);
    std::memcpy(canonical, out.c_str(), out.size() + 1);
    return Ok();
}
