#include "sources/install.h"

#include "app/commands.h"

namespace sources {

void install() {}

}  // namespace sources
