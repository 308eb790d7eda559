// What the POSIX side of the file layer shares. Included only by the *_posix.cc files.
#pragma once

#include <sys/stat.h>

#include "jet/file/durable_file.h"

namespace jet::posix {

FileStamp stampFrom(const struct stat& st);

}  // namespace jet::posix
