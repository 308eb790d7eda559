#include "baseeleves/install.h"

#include "app/commands.h"

namespace baseeleves {

void install() {}

}  // namespace baseeleves
