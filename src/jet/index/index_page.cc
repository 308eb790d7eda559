/*
 * Decodes one index page into sorted entries, and encodes such a page back into page bytes.
 * Parsing walks the entry bitmap, where each set bit marks where an entry ends, and rebuilds each
 * entry by putting the first entry's prefix back in front. It checks bounds, lengths and strict
 * order, and reports damage as kCorrupt. On the way out, pagePrefix chooses the compression and
 * writeIndexPage lays out the header, the bitmap, the entries and the free-space count. The size
 * helpers (compressedSize, indexPageCapacity, fitsOnPage) use the same arithmetic, so callers can
 * check that a page fits before writing it.
 */
#include "jet/index/index_page.h"

#include <algorithm>
#include <cstring>

#include "jet/util/coding.h"
#include "jet/util/error.h"

namespace jet {
namespace {

constexpr size_t kRowPointerSize = 4;    // 3-byte page + row, big-endian
constexpr size_t kChildPointerSize = 4;  // big-endian

// Jet 3 keeps the prefix length in one byte and marks node pages with 01 in the next one
// (every node page Access 97 wrote has it); Jet 4 has a u16 and a zero byte.
size_t readPrefixLength(const uint8_t* p, const Format& f) {
  return f.version == Version::Jet3 ? p[f.offsetIndexPrefixLength] : u16(p + f.offsetIndexPrefixLength);
}

// The pointer bytes after the key: 4 in a leaf and 8 in a node. A leaf entry with a 5-byte key
// takes 9 bytes; as a node entry it takes 13.
size_t pointerSize(bool leaf) { return leaf ? kRowPointerSize : kRowPointerSize + kChildPointerSize; }

// The entry as it stands on the page, before prefix compression.
void appendWhole(std::string& out, const IndexPageEntry& e, bool leaf) {
  out += e.key;
  append24BE(out, e.page);
  out.push_back(char(e.row));
  if (!leaf) append32BE(out, e.child);
}

size_t wholeSize(const IndexPageEntry& e, bool leaf) { return e.key.size() + pointerSize(leaf); }

[[noreturn]] void damaged(const std::string& baseName, uint32_t page, const std::string& what) {
  throw Error(kCorrupt, "La base « " + baseName + " » est endommagée : la page d'index " + std::to_string(page) +
                            " " + what + ".",
              aboutBase(baseName, page));
}

}  // namespace

int compareKeys(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // Skipping memcmp when either key is empty avoids handing it the data pointer of an empty view.
  if (n > 0) {
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  // When the common bytes are equal, the shorter key sorts first: "ab" comes before "abc".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The child page never takes part in the order, so two node entries that differ only by child
// compare equal.
std::strong_ordering IndexPageEntry::operator<=>(const IndexPageEntry& o) const {
  const int c = compareKeys(key, o.key);
  if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  if (page != o.page) return page <=> o.page;
  return row <=> o.row;
}

IndexPage parseIndexPage(std::span<const uint8_t> bytes, uint32_t number, const Format& f,
                         const std::string& baseName) {
  // The span must hold at least a whole page; any bytes past pageSize are ignored.
  if (bytes.size() < f.pageSize) damaged(baseName, number, "est tronquée");
  const uint8_t* p = bytes.data();
  IndexPage page;
  page.number = number;
  if (p[0] == Format::kPageIndexLeaf) {
    page.leaf = true;
  } else if (p[0] == Format::kPageIndexNode) {
    page.leaf = false;
  } else {
    damaged(baseName, number, "n'est pas une page d'index (type " + std::to_string(p[0]) + ")");
  }
  page.tdefPage = u32(p + 4);
  page.prev = u32(p + f.offsetIndexPrevPage);
  page.next = u32(p + f.offsetIndexNextPage);
  page.tail = u32(p + f.offsetIndexTailPage);
  const size_t prefixLen = readPrefixLength(p, f);
  // Entry bytes beyond this area are refused even if the bitmap marks them.
  const size_t area = f.pageSize - f.offsetIndexFirstEntry;
  const size_t ptr = pointerSize(page.leaf);

  std::string prefix;
  size_t start = 0;
  // Bits are read from low to high: bit n of byte i marks an entry ending i*8+n bytes into the
  // entry area. On a leaf with no prefix, bits 9 and 16 give a 5-byte key (0..9) and then a 3-byte
  // key (9..16).
  for (size_t i = 0; i < f.indexBitmapLength; ++i) {
    const uint8_t mask = p[f.offsetIndexBitmap + i];
    if (mask == 0) continue;
    for (int bit = 0; bit < 8; ++bit) {
      if (!(mask & (1u << bit))) continue;
      const size_t end = i * 8 + size_t(bit);
      // Entry ends must strictly increase, and bit 0 can never be an end, so every entry has at
      // least one byte.
      if (end <= start || end > area) damaged(baseName, number, "a une table d'entrées incohérente");
      const uint8_t* stored = p + f.offsetIndexFirstEntry + start;
      const size_t storedLen = end - start;
      std::string whole;
      // Only the first entry is stored whole, and its first prefixLen bytes become the prefix of
      // every later entry. With prefix 3 and a first key "abcX", a stored "Y" plus pointers reads
      // back as "abcY" plus pointers.
      if (page.entries.empty()) {
        if (storedLen < prefixLen) damaged(baseName, number, "a un préfixe plus long que sa première entrée");
        prefix.assign(reinterpret_cast<const char*>(stored), prefixLen);
        whole.assign(reinterpret_cast<const char*>(stored), storedLen);
      } else {
        whole = prefix;
        whole.append(reinterpret_cast<const char*>(stored), storedLen);
      }
      // The key length is whatever is left after the pointers; an entry shorter than its pointers
      // is damage.
      if (whole.size() < ptr) damaged(baseName, number, "a une entrée trop courte");
      const uint8_t* w = reinterpret_cast<const uint8_t*>(whole.data());
      IndexPageEntry e;
      const size_t keyLen = whole.size() - ptr;
      e.key.assign(whole, 0, keyLen);
      e.page = u24BE(w + keyLen);
      e.row = w[keyLen + 3];
      if (!page.leaf) e.child = u32BE(w + keyLen + 4);
      // Order must be strict, so an exact repeat of key, page and row is refused as well.
      if (!page.entries.empty() && !(page.entries.back() < e)) {
        damaged(baseName, number, "a des entrées dans le désordre");
      }
      page.entries.push_back(std::move(e));
      start = end;
    }
  }
  return page;
}

// Keys are sorted, so the prefix shared by the first and last keys is shared by every key between
// them, and comparing those two is enough.
size_t sharedPrefix(const IndexPage& p) {
  if (p.entries.size() < 2) return 0;
  const std::string& a = p.entries.front().key;
  const std::string& b = p.entries.back().key;
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

size_t entrySize(const IndexPageEntry& e, bool leaf) { return wholeSize(e, leaf); }

size_t compressedSize(const IndexPage& p, size_t prefix) {
  size_t total = 0;
  for (const IndexPageEntry& e : p.entries) total += wholeSize(e, p.leaf);
  // Each entry after the first drops the prefix. Three leaf entries with 10-byte keys take 42
  // bytes whole; with prefix 4 they take 42 - 8 = 34.
  if (!p.entries.empty()) total -= prefix * (p.entries.size() - 1);
  return total;
}

size_t indexPageCapacity(const Format& f) {
  // The highest bitmap bit can mark an end at offset bitmapLength*8-1 at most, so the capacity is
  // the smaller of that and the entry area.
  return std::min<size_t>(f.pageSize - f.offsetIndexFirstEntry, size_t(f.indexBitmapLength) * 8 - 1);
}

size_t pagePrefix(const IndexPage& p, const Format& f) {
  // While the whole entries fit, the page is written with no prefix at all.
  if (compressedSize(p, 0) <= indexPageCapacity(f)) return 0;
  // The one-byte field of Jet 3 caps the prefix.
  const size_t most = f.version == Version::Jet3 ? 255 : 65535;
  return std::min(sharedPrefix(p), most);
}

bool fitsOnPage(const IndexPage& p, const Format& f) {
  return compressedSize(p, pagePrefix(p, f)) <= indexPageCapacity(f);
}

void writeIndexPage(std::span<uint8_t> out, const IndexPage& page, const Format& f) {
  uint8_t* p = out.data();
  // The bitmap is built by OR-ing bits in, and the Jet 4 byte after the prefix length is left at
  // zero, so both rely on this memset.
  std::memset(p, 0, f.pageSize);
  p[0] = page.leaf ? Format::kPageIndexLeaf : Format::kPageIndexNode;
  p[1] = 0x01;
  put32(out, 4, page.tdefPage);
  put32(out, f.offsetIndexPrevPage, page.prev);
  put32(out, f.offsetIndexNextPage, page.next);
  put32(out, f.offsetIndexTailPage, page.tail);
  const size_t prefix = pagePrefix(page, f);
  if (f.version == Version::Jet3) {
    p[f.offsetIndexPrefixLength] = uint8_t(prefix);
    // This mirrors the Jet 3 reading: 0 after the prefix length on a leaf, 1 on a node.
    p[f.offsetIndexPrefixLength + 1] = page.leaf ? 0x00 : 0x01;
  } else {
    put16(out, f.offsetIndexPrefixLength, uint32_t(prefix));
  }

  std::string body;
  body.reserve(compressedSize(page, prefix));
  std::string whole;
  for (size_t i = 0; i < page.entries.size(); ++i) {
    whole.clear();
    appendWhole(whole, page.entries[i], page.leaf);
    // The first entry goes in whole; each later one skips the first prefix bytes, just as
    // parseIndexPage puts them back.
    body.append(whole, i == 0 ? 0 : prefix, std::string::npos);
    const size_t end = body.size();
    // The bit for the entry's end offset within the entry area, the reverse of the parse loop.
    p[f.offsetIndexBitmap + end / 8] |= uint8_t(1u << (end % 8));
  }
  std::memcpy(p + f.offsetIndexFirstEntry, body.data(), body.size());
  // The free space is whatever the entry area has left. It only makes sense when the caller
  // checked fitsOnPage first.
  put16(out, 2, uint32_t(f.pageSize - f.offsetIndexFirstEntry - body.size()));
}

}  // namespace jet
