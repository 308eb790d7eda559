// What the POSIX side of the file layer shares. Included only by *_posix.cc files: the file
// layer's, and those of other libraries that open a file by name.
#pragma once

#include <sys/stat.h>

#include <string>

#include "jet/file/durable_file.h"

namespace jet::posix {

FileStamp stampFrom(const struct stat& st);

// The one way the file layer opens a file or a folder by name. A symbolic link at the name is
// never followed (O_NOFOLLOW: ELOOP, whether the link leads anywhere or not), the descriptor is
// not inherited by child programs, and a FIFO or a device at the name does not block the open
// (O_NONBLOCK, cleared once open: the caller checks what it opened). A folder is opened as
// "folder/.", so that a folder reached through a link the user chose still opens. -1 with
// errno set on failure.
int openNoFollow(const std::string& path, int flags, mode_t mode = 0);
int openFolder(const std::string& folder);

}  // namespace jet::posix
