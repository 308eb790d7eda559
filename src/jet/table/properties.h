// Object properties kept in MSysObjects.LvProp.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "jet/table/table_def.h"
#include "jet/util/text.h"

namespace jet {

// Sets each column's Required, AllowZeroLength, DefaultValue and (ACE calculated columns)
// ResultType from a table's LvProp blob.
// Unknown or damaged property data is ignored: properties never keep a table from opening.
//
// Blob: "MR2\0" (Jet 4) or "KKD\0" (Jet 3), then chunks: u32 length (with this 6-byte
// header), u16 type. Type 0x80 lists the property names (u16 length + text each). Types 0x00
// (the object itself) and 0x01 (a column) start with u32 length + u16 name length + name of
// the column (the length block says 6 or less when unnamed), then values: u16 length (with
// itself), u8 flags, u8 data type, u16 name index, u16 data size, data.
void applyColumnProperties(std::span<const uint8_t> blob, bool unicode, CodePageDecoder& codePage,
                           TableDef& table);

}  // namespace jet
