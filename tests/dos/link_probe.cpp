// A core file as it must not be: a container, a library copy, 64-bit division and a static
// constructor. The link check has to refuse it.
#include <cstdint>
#include <cstring>
#include <vector>

struct ProbeCounter {
    ProbeCounter() : Count(ProbeStart()) {}
    static unsigned ProbeStart();
    unsigned Count;
};
ProbeCounter Counter;

uint64_t ProbeQuotient(uint64_t a, uint64_t b) {
    return a / b;
}

void ProbeCopy(char* to, const char* from, unsigned n) {
    std::memcpy(to, from, n);
}

unsigned ProbeCount(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return static_cast<unsigned>(v.size());
}
