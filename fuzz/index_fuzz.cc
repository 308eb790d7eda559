// Feeds arbitrary bytes to the index walker as the pages of a base: the first byte chooses the
// version, the rest are pages, page 1 is the root. Every walk must end in entries or a
// jet::Error, never in a crash, a hang or an unbounded allocation. `scripts/fuzz SECONDS index`
// builds it and runs it on seeds made from the corpus bases: a version byte followed by a base
// whose page 1 is replaced by an index root page.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jet/index/index_reader.h"
#include "jet/util/error.h"

namespace {

class FuzzPages : public jet::PageSource {
 public:
  FuzzPages(const jet::Format& f, const uint8_t* data, size_t size) : f_(f), data_(data, data + size) {}
  const jet::Format& format() const override { return f_; }
  uint32_t pageCount() const override { return static_cast<uint32_t>(data_.size() / f_.pageSize); }
  std::span<const uint8_t> page(uint32_t n) override {
    if (n >= pageCount()) throw jet::Error(jet::kCorrupt, "page " + std::to_string(n));
    return {data_.data() + size_t(n) * f_.pageSize, f_.pageSize};
  }
  const std::string& baseName() const override { return name_; }

 private:
  const jet::Format& f_;
  std::vector<uint8_t> data_;
  std::string name_ = "fuzz.mdb";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const jet::Format& f = jet::formatFor((data[0] & 1) ? jet::Version::Jet4 : jet::Version::Jet3);
  FuzzPages pages(f, data + 1, size - 1);
  if (pages.pageCount() < 2) return 0;
  jet::TableDef table;
  table.name = "t";
  table.tdefPage = pages.page(1)[4] | (pages.page(1)[5] << 8) | (pages.page(1)[6] << 16) | (uint32_t(pages.page(1)[7]) << 24);
  jet::RealIndex index;
  index.rootPage = 1;
  try {
    size_t n = 0;
    jet::walkIndex(pages, table, index, [&](const jet::IndexRowRef&) { return ++n < 1000000; });
  } catch (const jet::Error&) {
  }
  return 0;
}
