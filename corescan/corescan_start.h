// The memory tool's run, once the platform has chosen the machine (arena) and record store.
#pragma once

namespace corescan {

[[noreturn]] void RunCorescan();

} // namespace corescan
