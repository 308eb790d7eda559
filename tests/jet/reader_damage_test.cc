// Damaged bases and files that are not bases: a clear Jet error, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include "jet/db/database.h"
#include "jet/file/page_source.h"
#include "jet/util/error.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Opens and reads every row of every table; returns 0 when all went well, else the error.
int readEverything(const std::string& name, std::vector<uint8_t> bytes, std::string* message = nullptr) {
  try {
    auto db = jet::Database::openBytes(name, std::move(bytes));
    for (const auto& e : db->tables()) {
      auto t = db->table(e.name);
      db->scan(*t, [](const jet::Row&) { return true; });
    }
    return 0;
  } catch (const jet::Error& e) {
    if (message) *message = e.what();
    return e.number();
  }
}

int openError(const std::string& path) {
  try {
    jet::Database::open(path);
    return 0;
  } catch (const jet::Error& e) {
    return e.number();
  }
}

TEST(ReaderDamage, FilesThatAreNotBases) {
  testsupport::TempDir tmp;
  const fs::path dir = tmp.path();
  testsupport::writeFileBytes(dir / "empty.mdb", {});
  std::vector<uint8_t> random(8192);
  std::mt19937 rng(7);
  for (auto& b : random) b = uint8_t(rng());
  testsupport::writeFileBytes(dir / "random.mdb", random);
  // The engine name and the version byte must agree: Jet 0 or 1, ACE 2 to 6.
  auto aceFuture = testsupport::fileByteVector(testsupport::corpusFile("accdb/testV2007.accdb"));
  aceFuture[0x14] = 7;
  testsupport::writeFileBytes(dir / "future.accdb", aceFuture);
  auto aceAsJet4 = testsupport::fileByteVector(testsupport::corpusFile("accdb/testV2007.accdb"));
  aceAsJet4[0x14] = 1;
  testsupport::writeFileBytes(dir / "ace1.accdb", aceAsJet4);
  auto jet4Version2 = testsupport::fileByteVector(testsupport::corpusFile("jet4/testV2000.mdb"));
  jet4Version2[0x14] = 3;
  testsupport::writeFileBytes(dir / "v3.mdb", jet4Version2);
  auto oddSize = testsupport::fileByteVector(testsupport::corpusFile("jet3/testV1997.mdb"));
  oddSize.resize(oddSize.size() - 100);
  testsupport::writeFileBytes(dir / "cut.mdb", oddSize);
  fs::create_directory(dir / "folder.mdb");

  const struct {
    std::string path;
    int error;
  } cases[] = {
      {"", jet::kInvalidFileName},
      {(dir / "folder.mdb").string(), jet::kInvalidFileName},
      {(dir / "nofolder" / "x.mdb").string(), jet::kPathNotFound},
      {(dir / "missing.mdb").string(), jet::kFileNotFound},
      {(dir / "empty.mdb").string(), jet::kNotDatabase},
      {(dir / "random.mdb").string(), jet::kNotDatabase},
      {(dir / "future.accdb").string(), jet::kNotDatabase},
      {(dir / "ace1.accdb").string(), jet::kNotDatabase},
      {(dir / "v3.mdb").string(), jet::kNotDatabase},
      {(dir / "cut.mdb").string(), jet::kCorrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(openError(c.path), c.error);
  }
  try {
    jet::Database::open((dir / "future.accdb").string());
  } catch (const jet::Error& e) {
    EXPECT_NE(std::string(e.what()).find("future.accdb"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("version 7"), std::string::npos) << e.what();
  }
}

// The header's masked area holds the password and the page encryption key; neither is guessed.
TEST(ReaderDamage, PasswordAndEncryptionAreReported) {
  for (const char* file : {"jet3/testV1997.mdb", "jet4/testV2000.mdb"}) {
    SCOPED_TRACE(file);
    const auto original = testsupport::fileByteVector(testsupport::corpusFile(file));
    auto withPassword = original;
    withPassword[0x42] ^= 0x41;  // flips the first password byte under the mask
    EXPECT_EQ(readEverything("pw.mdb", withPassword), jet::kNotValidPassword);
    auto encrypted = original;
    encrypted[0x3E] ^= 0x5A;  // a non-zero database key
    std::string msg;
    EXPECT_EQ(readEverything("enc.mdb", encrypted, &msg), jet::kCorrupt);
    EXPECT_NE(msg.find("chiffrée"), std::string::npos);
    EXPECT_EQ(readEverything("ok.mdb", original), 0);
  }
}

// Hand-made damage at the places the reader trusts: each gives 3049 naming base and page.
TEST(ReaderDamage, TargetedDamageNamesBaseAndPage) {
  const auto jet4 = testsupport::fileByteVector(testsupport::corpusFile("jet4/testV2000.mdb"));
  const auto jet3 = testsupport::fileByteVector(testsupport::corpusFile("jet3/testV1997.mdb"));
  const auto ace = testsupport::fileByteVector(testsupport::corpusFile("accdb/complexDataTestV2007.accdb"));
  const auto extDate = testsupport::fileByteVector(testsupport::corpusFile("accdb/extDateTestV2019.accdb"));
  struct Case {
    const char* what;
    const std::vector<uint8_t>* base;
    uint32_t pageSize;
    std::function<void(std::vector<uint8_t>&, uint32_t)> damage;
  };
  const Case cases[] = {
      {"catalog page zeroed", &jet4, 4096,
       [](auto& b, uint32_t ps) { std::fill(b.begin() + 2 * ps, b.begin() + 3 * ps, 0); }},
      {"catalog TDEF continues on itself", &jet3, 2048,
       [](auto& b, uint32_t ps) { b[2 * ps + 4] = 2; }},
      {"catalog column count lies", &jet4, 4096,
       [](auto& b, uint32_t ps) { b[2 * ps + 45] = 0xFF; b[2 * ps + 46] = 0x7F; }},
      {"catalog column count lies (Jet 3)", &jet3, 2048,
       [](auto& b, uint32_t ps) { b[2 * ps + 25] = 0xFF; }},
      {"file cut to its first pages", &jet4, 4096, [](auto& b, uint32_t ps) { b.resize(4 * ps); }},
      {"ACE catalog column count lies", &ace, 4096,
       [](auto& b, uint32_t ps) { b[2 * ps + 45] = 0xFF; b[2 * ps + 46] = 0x7F; }},
      // An extended date of extDateTestV2019 (on its data page 92) given a letter among its digits.
      {"ACE extended date not digits", &extDate, 4096, [](auto& b, uint32_t) { b[376964 + 3] = 'x'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = *c.base;
    c.damage(bytes, c.pageSize);
    std::string msg;
    EXPECT_EQ(readEverything("abîmée.mdb", bytes, &msg), jet::kCorrupt);
    EXPECT_NE(msg.find("abîmée.mdb"), std::string::npos) << msg;
    EXPECT_NE(msg.find("page"), std::string::npos) << msg;
  }
}

// Broad damage: each page zeroed in turn, pages cut off the end, random bytes flipped. Any
// outcome but a crash, a hang or an error other than 3049 fails.
TEST(ReaderDamage, ZeroedTruncatedAndFlippedCopies) {
  for (const char* file : {"jet3/overflowTestV1997.mdb", "jet4/overflowTestV2000.mdb", "jet4/testIndexPropertiesV2003.mdb",
                           "accdb/complexDataTestV2007.accdb", "accdb/calcFieldTestV2010.accdb"}) {
    SCOPED_TRACE(file);
    const auto original = testsupport::fileByteVector(testsupport::corpusFile(file));
    const uint32_t ps = original[0x14] == 0 ? 2048 : 4096;
    const uint32_t pages = uint32_t(original.size() / ps);
    for (uint32_t n = 1; n < pages; ++n) {
      auto bytes = original;
      std::fill(bytes.begin() + size_t(n) * ps, bytes.begin() + size_t(n + 1) * ps, 0);
      int e = readEverything("zero.mdb", bytes);
      EXPECT_TRUE(e == 0 || e == jet::kCorrupt) << "page " << n << ": " << e;
    }
    for (uint32_t keep = 3; keep < pages; keep += 3) {
      auto bytes = original;
      bytes.resize(size_t(keep) * ps);
      int e = readEverything("cut.mdb", bytes);
      EXPECT_TRUE(e == 0 || e == jet::kCorrupt) << keep << " pages: " << e;
    }
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
      auto bytes = original;
      for (int k = 0; k < 1 + round % 20; ++k) {
        // Aim at the pages after the header so that most copies still open.
        size_t at = ps + rng() % (bytes.size() - ps);
        bytes[at] ^= uint8_t(1 + rng() % 255);
      }
      int e = readEverything("flip.mdb", bytes);
      EXPECT_TRUE(e == 0 || e == jet::kCorrupt) << "round " << round << ": " << e;
    }
  }
}

}  // namespace
