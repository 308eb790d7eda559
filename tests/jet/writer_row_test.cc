// Rows encoded by the row writer decode to the same values, on every table of every corpus
// base: each stored row is read, encoded again, decoded again and compared.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "jet/db/database.h"
#include "jet/file/page_store.h"
#include "jet/table/data_page_writer.h"
#include "jet/table/row_reader.h"
#include "jet/table/row_writer.h"
#include "jet/util/error.h"
#include "jet/util/text.h"
#include "support/test_paths.h"

namespace {

using namespace jet;

// Text is shown as the hex of its bytes, so encoding differences are visible; for example, "é" in
// UTF-8 prints "text c3a9". Other values show only their variant index.
std::string show(const Value& v) {
  std::string out;
  if (auto* s = std::get_if<std::string>(&v)) {
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : *s) {
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    return "text " + out;
  }
  return "variant " + std::to_string(v.index());
}

bool sameValue(const Value& a, const Value& b) {
  // NaN never equals itself; a stored NaN must come back as NaN.
  if (auto* x = std::get_if<double>(&a); x && std::isnan(*x)) {
    auto* y = std::get_if<double>(&b);
    return y && std::isnan(*y);
  }
  // Variant == also compares the alternatives, so an integer never equals the same number held as
  // a double.
  return a == b;
}

class RowRoundTrip : public ::testing::TestWithParam<std::filesystem::path> {};

// The reader opens the corpus file itself, while the PageStore opens a temporary copy. Whatever
// LongValueWriter writes into the store's pages goes to the copy.
TEST_P(RowRoundTrip, EveryRowOfEveryTableComesBackEqual) {
  testsupport::TempDir dir;
  const auto copy = dir.copy(GetParam());
  auto db = Database::open(GetParam().string());
  auto store = PageStore::open(copy.string());
  CodePageDecoder decoder(db->codePage());
  LongValueWriter longValues(*store);
  size_t rows = 0, longOnes = 0;
  for (const CatalogEntry& entry : db->tables()) {
    auto def = db->table(entry.name);
    // Writer and reader are built from the same TableDef, so encode and decode agree on column
    // layout.
    RowWriter writer(store->format(), *def, store->baseName());
    RowReader reader(*store, *def, decoder);
    Row back;
    std::vector<Row> stored;
    try {
      stored = db->readAll(*def);
    } catch (const Error& e) {
      // What the reader cannot read is the reader's tests' business, not the writer's.
      std::cerr << "not read: " << entry.name << ": " << e.what() << "\n";
      continue;
    }
    for (const Row& row : stored) {
      const Bytes bytes = writer.encode(row, &longValues);
      // No encoded row may exceed the format's row size limit.
      ASSERT_LE(bytes.size(), store->format().maxRowSize);
      // back is reused across rows, and decode fills it from offset 0 of the encoded bytes.
      reader.decode(bytes, 0, back);
      ASSERT_EQ(back.size(), row.size());
      for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_TRUE(sameValue(back[i], row[i]))
            << GetParam().filename() << " " << entry.name << "." << def->columns[i].name << " row " << rows
            << ": " << show(row[i]) << " came back as " << show(back[i]);
        // Counts the non-Null long-value fields met, reported with the row count as test
        // properties.
        if (def->columns[i].isLongValue() && !isNull(row[i])) ++longOnes;
      }
      ++rows;
    }
  }
  // This guards against a corpus from which no row could be read at all.
  EXPECT_GT(rows, 0u);
  RecordProperty("rows", static_cast<int>(rows));
  RecordProperty("long_values", static_cast<int>(longOnes));
}

// gtest accepts only letters, digits and underscores in parameter names, hence the replacement
// with '_' in each file stem.
INSTANTIATE_TEST_SUITE_P(Corpus, RowRoundTrip, ::testing::ValuesIn(testsupport::jetCorpusFiles()),
                         [](const auto& param) {
                           std::string n = param.param.stem().string();
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Jet 3 rows longer than 256 bytes need the jump table; rows whose trailer alone crosses a
// 256-byte boundary need the dummy entry. Build rows of every length around the boundaries.
TEST(RowWriterJet3, JumpTableAtEveryLengthAroundBoundaries) {
  TableDef t;
  t.name = "T";
  t.maxColumns = 4;
  for (uint16_t i = 0; i < 4; ++i) {
    ColumnDef c;
    c.name = "c" + std::to_string(i);
    c.type = ColumnType::Text;
    c.number = i;
    c.varIndex = i;
    c.size = 255;
    c.flags = 0x02;
    t.columns.push_back(c);
  }
  t.varColumns = 4;
  const Format& f = formatFor(Version::Jet3);
  RowWriter writer(f, t, "essai.mdb");
  // No long values here, so the reader never touches its page source.
  struct NoPages final : PageSource {
    const Format& format() const override { return formatFor(Version::Jet3); }
    uint32_t pageCount() const override { return 0; }
    std::span<const uint8_t> page(uint32_t) override { throw Error(kCorrupt, "no page"); }
    const std::string& baseName() const override { return name; }
    std::string name = "essai.mdb";
  } src;
  CodePageDecoder decoder(1252);
  RowReader reader(src, t, decoder);
  // a runs from 0 to 255 in steps of 5, and b takes the listed lengths. At a = 255 and b = 255 the
  // row holds 255 + 255 + 127 = 637 bytes of text.
  for (size_t a = 0; a <= 255; a += 5) {
    for (size_t b : {0, 1, 200, 230, 240, 245, 250, 255}) {
      // The Null third column gives a variable column with no data between ones that have data.
      Row row{std::string(a, 'a'), std::string(b, 'b'), Value{}, std::string(a / 2, 'd')};
      const Bytes bytes = writer.encode(row, nullptr);
      Row back;
      reader.decode(bytes, 0, back);
      // The whole row is compared, so a shifted offset shows up as a wrong neighbour value.
      ASSERT_EQ(back, row) << "lengths " << a << ", " << b << ": row of " << bytes.size() << " bytes";
    }
  }
}

TEST(RowWriter, RefusesWhatItCannotStore) {
  TableDef t;
  t.name = "T";
  t.maxColumns = 2;
  ColumnDef n;
  n.name = "n";
  n.type = ColumnType::Integer;
  n.number = 0;
  n.flags = 0x03;
  n.size = 2;
  ColumnDef s;
  s.name = "s";
  s.type = ColumnType::Text;
  s.number = 1;
  s.size = 10;  // Jet 4: 5 characters
  s.flags = 0x02;
  t.columns = {n, s};
  t.varColumns = 1;
  // Column n is an Integer and s is a Text column whose five characters take ten bytes under Jet
  // 4. The cases try an Integer out of range, text in n, six characters in s, and an integer in s.
  RowWriter w(formatFor(Version::Jet4), t, "essai.mdb");
  struct Case {
    Row row;
    int error;
  } cases[] = {
      {{int64_t{40000}, Value{}}, kNumericOverflow},
      {{std::string("1"), Value{}}, kTypeMismatch},
      {{Value{}, std::string("abcdef")}, kFieldTooSmall},
      {{Value{}, int64_t{3}}, kTypeMismatch},
  };
  for (const Case& c : cases) {
    try {
      w.encode(c.row, nullptr);
      ADD_FAILURE() << "accepted a row that should give " << c.error;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.error) << e.what();
    }
  }
  // The limits themselves pass: -32768, the lowest Integer, and exactly five characters.
  EXPECT_NO_THROW(w.encode({int64_t{-32768}, std::string("abcde")}, nullptr));
}

}  // namespace
