/*
 * Walks a table's LvProp blob chunk by chunk and copies four recognised column properties into the
 * matching ColumnDef. Each value finds its name by index in the list from the latest name chunk
 * (type 0x80), so that chunk must come first; a later one replaces the list. Every length is
 * checked against its chunk's end.
 */
#include "jet/table/properties.h"

#include <cstring>
#include <vector>

#include "jet/util/coding.h"

namespace jet {

void applyColumnProperties(std::span<const uint8_t> b, bool unicode, CodePageDecoder& codePage,
                           TableDef& table) {
  if (b.size() < 4 || (std::memcmp(b.data(), "MR2\0", 4) != 0 && std::memcmp(b.data(), "KKD\0", 4) != 0))
    return;
  auto text = [&](std::span<const uint8_t> t) {
    return unicode ? decodeUcs2Text(t) : codePage.decode(t);
  };
  std::vector<std::string> names;
  size_t pos = 4;
  while (pos + 6 <= b.size()) {
    const uint32_t len = u32(&b[pos]);
    const uint16_t type = u16(&b[pos + 4]);
    // A chunk shorter than its own header, or one running past the blob, stops the whole walk;
    // properties set by earlier chunks stay.
    if (len < 6 || len > b.size() - pos) return;
    const size_t end = pos + len;
    size_t q = pos + 6;
    if (type == 0x80) {
      names.clear();
      while (q + 2 <= end) {
        size_t n = u16(&b[q]);
        if (n > end - q - 2) return;
        // Names are kept folded so the lowercase comparisons below match whatever case the blob
        // uses.
        names.push_back(foldCase(text(b.subspan(q + 2, n))));
        q += 2 + n;
      }
    } else if (q + 4 <= end) {
      const uint32_t nameBlock = u32(&b[q]);
      if (nameBlock < 4 || nameBlock > end - q) return;
      std::string mapName;
      if (nameBlock > 6) {
        size_t n = u16(&b[q + 4]);
        if (n <= nameBlock - 6) mapName = text(b.subspan(q + 6, n));
      }
      q += nameBlock;
      ColumnDef* col = nullptr;
      // Only column chunks (type 0x01) naming an existing column get values; the object's own
      // chunk (0x00) and unknown columns are skipped whole.
      if (type == 0x01 && !mapName.empty()) {
        int i = table.findColumn(mapName);
        if (i >= 0) col = &table.columns[size_t(i)];
      }
      while (col && q + 8 <= end) {
        const size_t valLen = u16(&b[q]);
        // A value shorter than its 8-byte header or past the chunk ends this column's values, not
        // the walk.
        if (valLen < 8 || valLen > end - q) break;
        const uint8_t dataType = b[q + 3];
        const uint16_t nameIndex = u16(&b[q + 4]);
        const size_t dataSize = u16(&b[q + 6]);
        if (dataSize <= valLen - 8 && nameIndex < names.size()) {
          auto data = b.subspan(q + 8, dataSize);
          const std::string& name = names[nameIndex];
          if (name == "required" && dataType == uint8_t(ColumnType::Boolean) && !data.empty())
            col->required = data[0] != 0;
          else if (name == "allowzerolength" && dataType == uint8_t(ColumnType::Boolean) && !data.empty())
            col->allowZeroLength = data[0] != 0;
          else if (name == "resulttype" && dataType == uint8_t(ColumnType::Byte) && !data.empty())
            col->resultType = data[0];
          else if (name == "defaultvalue" &&
                   (dataType == uint8_t(ColumnType::Text) || dataType == uint8_t(ColumnType::Memo)))
            col->defaultValue = text(data);
        }
        q += valLen;
      }
    }
    pos = end;
  }
}

}  // namespace jet
