// Writes seeds for index_fuzz into the folder given: index trees of one, two and three levels,
// for both versions, as the engine's own builder lays them out, each as index_fuzz reads its
// input (a version byte, then the pages, the root on page 1). The Access-made bases give the
// Jet 3 node pages; these give the Jet 4 ones and deeper trees. Run by scripts/fuzz.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "jet/file/format.h"
#include "jet/index/index_builder.h"

namespace {

// `count` entries whose keys are `width` bytes: a shared head (compressed on full pages) and a
// big-endian counter, as a text and a number key would give.
std::vector<jet::IndexEntry> entries(size_t count, size_t width) {
  std::vector<jet::IndexEntry> out;
  for (size_t i = 0; i < count; ++i) {
    std::string key(width > 4 ? width - 4 : 0, 'E');
    for (int shift = 24; shift >= 0; shift -= 8) key.push_back(char((i >> shift) & 0xFF));
    out.push_back({key, uint32_t(3 + i / 40), uint8_t(i % 40)});
  }
  return out;
}

void writeSeed(const std::string& path, jet::Version version, size_t count, size_t width) {
  const jet::Format& f = jet::formatFor(version);
  constexpr uint32_t kTdef = 2;
  uint32_t next = 2;
  const auto pages = jet::buildIndexPages(f, kTdef, 1, entries(count, width), [&] { return next++; });
  std::vector<uint8_t> image(size_t(next) * f.pageSize, 0);
  for (const auto& [number, bytes] : pages) std::copy(bytes.begin(), bytes.end(), image.begin() + number * f.pageSize);
  std::ofstream out(path, std::ios::binary);
  out.put(version == jet::Version::Jet4 ? 1 : 0);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: index_seeds DIR\n");
    return 2;
  }
  struct Tree {
    const char* name;
    size_t count, width;
  };
  // One leaf; a root over leaves; a root over nodes (long keys keep the fan-out small).
  const Tree trees[] = {{"leaf", 20, 5}, {"two-levels", 900, 5}, {"three-levels", 900, 120}};
  try {
    for (jet::Version v : {jet::Version::Jet3, jet::Version::Jet4}) {
      for (const Tree& t : trees)
        writeSeed(std::string(argv[1]) + "/built-" + (v == jet::Version::Jet4 ? "jet4-" : "jet3-") + t.name, v,
                  t.count, t.width);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "index_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
