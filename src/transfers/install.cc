#include "transfers/install.h"

#include "app/commands.h"

namespace transfers {

void install() {}

}  // namespace transfers
