#include "corescan/tool_state.h"

namespace corescan {

uint16_t DosVersion;

} // namespace corescan
