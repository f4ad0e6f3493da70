#include "corescan/arena_access.h"

namespace corescan {

namespace {
ArenaAccess* Current;
}

void UseArena(ArenaAccess& arena) {
    Current = &arena;
}

ArenaAccess& Arena() {
    return *Current;
}

} // namespace corescan
