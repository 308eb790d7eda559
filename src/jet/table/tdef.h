// Table definitions (TDEF pages) read into TableDef.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "jet/file/page_source.h"
#include "jet/table/table_def.h"
#include "jet/util/text.h"

namespace jet {

// Reads the definition starting at `page`, following its continuation pages. Columns come
// sorted by col_num (the order the engine shows them in); names are converted to UTF-8.
// Error 3049 naming the base, table and page when the bytes do not hold together.
std::shared_ptr<TableDef> readTableDef(PageSource& pages, uint32_t page, const std::string& name,
                                       CodePageDecoder& codePage);

// Size in the fixed area of a fixed-length column; 0 for a type that is never fixed.
uint32_t fixedSize(const ColumnDef& c);

}  // namespace jet
