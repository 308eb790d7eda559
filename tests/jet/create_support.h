// What the tests of made bases share: a column of a table request, and a table of a made base
// as mdbtools exports it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "jet/write/create.h"
#include "support/test_paths.h"

namespace createtest {

inline jet::NewColumn column(const std::string& name, jet::ColumnType type, uint16_t size = 0) {
  jet::NewColumn c;
  c.name = name;
  c.type = type;
  c.size = size;
  return c;
}

// The table as CSV, its header line first.
inline std::string exportCsv(const std::filesystem::path& base, const std::string& table) {
  auto r = testsupport::runMdbTool("mdb-export", {testsupport::toolArg(base), table});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

}  // namespace createtest
