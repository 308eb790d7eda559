// Feeds arbitrary bytes to the reader as a whole base: opening, the catalog, every table's
// definition and every row must end in a value or a jet::Error, never anything else.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/db/database.h"
#include "jet/util/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto db = jet::Database::openBytes("fuzz.mdb", std::vector<uint8_t>(data, data + size));
    for (const jet::CatalogEntry& e : db->tables()) {
      try {
        auto t = db->table(e.name);
        size_t rows = 0;
        db->scan(*t, [&](const jet::Row&) { return ++rows < 100000; });
      } catch (const jet::Error&) {
      }
    }
  } catch (const jet::Error&) {
  }
  return 0;
}
