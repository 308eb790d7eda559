// A Jet 3 (Access 97), Jet 4 (Access 2000-2003) or ACE (Access 2007 and later, .accdb) base
// opened for reading.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jet/db/catalog.h"
#include "jet/file/format.h"  // Version
#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

class PageSource;

class Database {
 public:
  // Throws Error 3044 (folder missing), 3055 (not a file name), 3024 (file missing),
  // 3343 (not a Jet 3/4 or ACE base), 3049 (damaged), 3031 (base protected by a password).
  static std::unique_ptr<Database> open(const std::string& path);
  // A base held in memory (the bytes of a whole file); `name` stands for its path in errors.
  static std::unique_ptr<Database> openBytes(const std::string& name, std::vector<uint8_t> bytes);
  ~Database();

  Version version() const;  // Jet4 for ACE bases, which share its pages
  // 0 for Jet 3/4; for ACE the header's version byte: 2 Access 2007, 3 Access 2010/2013,
  // 5 Access 2016, 6 Access 2019 and later.
  uint8_t aceVersion() const;
  // "Jet 3", "Jet 4", "ACE (Access 2007)", ...
  std::string formatName() const;
  const std::string& path() const;
  uint16_t codePage() const;
  uint16_t sortOrder() const;
  uint8_t sortVersion() const;  // 0 "General legacy"; 1 the "General" of Access 2010 and later

  // Tables (MSysObjects rows of type 1) in catalog order, system tables included.
  const std::vector<CatalogEntry>& tables();
  // Table by name, without regard to letter case; Error 3078 when absent. ACE complex columns
  // come with their kind; the version-history ones are in `versionHistory`, not `columns`.
  std::shared_ptr<const TableDef> table(const std::string& name);

  // Calls `fn` for each live row of the table, in stored order; stops when fn returns false.
  // A multi-value or attachment field's value is the text of its values (see complex.h).
  void scan(const TableDef& table, const std::function<bool(const Row&)>& fn);
  std::vector<Row> readAll(const TableDef& table);

  PageSource& pages();

  struct Impl;

 private:
  explicit Database(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace jet
