// A temporary file is hidden on Windows, where a leading dot hides nothing, and the file put in
// its place is not.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "jet/file/durable_file.h"
#include "jet/file/file_system.h"
#include "jet/util/paths.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

DWORD attributesOf(const fs::path& p) { return GetFileAttributesW(p.wstring().c_str()); }

TEST(DurableFileWindows, TheTemporaryFileIsHiddenAndThePlacedOneIsNot) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / "liste.csv";
  jet::DurableFile out(jet::utf8Path(target), jet::Placement::Replace, "Fichier", "rien");
  const std::string bytes = "a;b\r\n";
  out.write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  size_t temporaries = 0;
  for (const std::string& name : jet::namesIn(jet::utf8Path(dir.path()))) {  // long paths too
    ++temporaries;
    EXPECT_NE(attributesOf(dir.path() / jet::fsPath(name)) & FILE_ATTRIBUTE_HIDDEN, 0u) << name;
  }
  EXPECT_EQ(temporaries, 1u);
  out.place();
  EXPECT_EQ(attributesOf(target) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

}  // namespace
