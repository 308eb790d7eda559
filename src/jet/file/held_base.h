// A base file held for one write operation, so that no other program writes it meanwhile.
// The system's side: held_base_posix.cc, held_base_windows.cc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet/file/durable_file.h"

namespace jet {

// Whether the file, and the folder that will take its new version and its lock file, accept
// writes (Windows' read-only attribute counts as no write bit).
bool fileIsWritable(const std::string& path);
bool folderIsWritable(const std::string& folder);

class HeldBase {
 public:
  // Opens the base for reading while denying other writers (Windows' share mode; POSIX
  // systems have none), and checks that no other program holds a byte-range lock on it, as
  // Jet does under Wine: 3045 otherwise.
  HeldBase(std::string path, std::string baseName);
  ~HeldBase();
  HeldBase(const HeldBase&) = delete;
  HeldBase& operator=(const HeldBase&) = delete;

  // The whole file, and its stamp as read.
  std::vector<uint8_t> readAll(FileStamp& stamp);
  // A commit's rename needs the file let go (Windows renames nothing over an open file);
  // hold() takes it again afterwards, with the same checks as at the start.
  void letGo();
  void hold();

 private:
  std::string path_, baseName_;
  std::intptr_t handle_ = -1;  // a descriptor, or a Windows HANDLE
};

}  // namespace jet
