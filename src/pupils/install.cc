#include "pupils/install.h"

#include "app/commands.h"

namespace pupils {

void install() {}

}  // namespace pupils
