#include "corescan/tool_state.h"

namespace corescan {

uint16_t DosVersion;
bool ResidencyMode;
CountedString ProgramTitle;

} // namespace corescan
