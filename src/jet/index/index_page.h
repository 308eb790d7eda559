// One page of an index B-tree, decoded, and its encoding back into page bytes.
//
// Page layout (offsets from Format; Jet 3 / Jet 4):
//
//   0x00 u8   0x03 node / 0x04 leaf
//   0x01 u8   0x01
//   0x02 u16  free space
//   0x04 u32  TDEF page of the table
//  [0x08 u32  0]                            Jet 4 only
//   prev u32, next u32, tail u32            pages on the same level; a node's last child
//   prefix u16                              bytes the entries after the first leave out
//  [u8 0]                                   Jet 4 only
//   entry bitmap (226 / 453 bytes)          bit n set: an entry ends n bytes into the entries
//   entries (from 0xF8 / 0x1E0)
//
// Entry: key bytes, data page (3 bytes, big-endian), row (1 byte), and in a node the child page
// (4 bytes, big-endian). The first entry is whole; every later one omits the first `prefix`
// bytes, which it shares with the first. A node entry carries the last entry of its child; a
// node with several children keeps the last one out of its entries and names it in `tail`.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/file/format.h"

namespace jet {

struct IndexPageEntry {
  std::string key;
  uint32_t page = 0;   // data page of the row (24 bits)
  uint8_t row = 0;
  uint32_t child = 0;  // node entries: the child page

  // Key bytes as unsigned bytes, then row id: the order of the B-tree.
  std::strong_ordering operator<=>(const IndexPageEntry& o) const;
  bool operator==(const IndexPageEntry& o) const { return (*this <=> o) == 0; }
};

int compareKeys(std::string_view a, std::string_view b);

struct IndexPage {
  uint32_t number = 0;
  bool leaf = true;
  uint32_t tdefPage = 0;
  uint32_t prev = 0, next = 0, tail = 0;
  std::vector<IndexPageEntry> entries;
};

// Decodes an index page; Error 3049 naming the base and the page when it is not an index page
// or its bitmap, prefix or entries do not fit (the bytes come from the file: never trusted).
IndexPage parseIndexPage(std::span<const uint8_t> bytes, uint32_t number, const Format& f,
                         const std::string& baseName);

// Length of the prefix the first and last keys share.
size_t sharedPrefix(const IndexPage& p);
// The prefix the page is written with: none while the whole entries fit, as Access 97 writes
// its pages; the shared prefix once they do not.
size_t pagePrefix(const IndexPage& p, const Format& f);
// Bytes the entries take on the page with the prefix left out of all but the first.
size_t compressedSize(const IndexPage& p, size_t prefix);
// The most entry bytes a page holds (the entry area, bounded by what the bitmap can mark).
size_t indexPageCapacity(const Format& f);
// Whether the page's entries fit on one page.
bool fitsOnPage(const IndexPage& p, const Format& f);
// Bytes of one entry on a page of this kind, uncompressed.
size_t entrySize(const IndexPageEntry& e, bool leaf);

// Writes the page into `out` (a whole page), computing prefix, bitmap and free space; the
// caller has made sure the page fits (fitsOnPage).
void writeIndexPage(std::span<uint8_t> out, const IndexPage& p, const Format& f);

}  // namespace jet
