// The Windows code pages whose bytes the engine reads and writes without any system converter.
#pragma once

#include <cstdint>

namespace jet {

// The code points of bytes 0x80..0xFF in a single-byte Windows code page (874, 1250 to 1258);
// null for any other code page. Bytes below 0x80 are ASCII in all of them.
const char16_t* codePageTable(uint16_t codePage);

}  // namespace jet
