// The database façade the windows use: DAO's objects over the Jet engine. Values reach the
// windows as text written as Visual Basic writes them on a French system. Failures are
// jet::Error, whose number the windows test.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "jet/util/error.h"

namespace jet {
class Database;
struct TableDef;
}

namespace dao {

enum RecordsetType { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };

struct FieldInfo {
  QString name;
  int type = 0;     // Jet column type code
  int size = 0;     // characters for text, bytes otherwise
  bool required = false;
  bool allowZeroLength = false;
  QString defaultValue;
};

struct IndexInfo {
  QString name;
  QStringList fields;  // prefixed by '-' when descending, as DAO writes them
  bool primary = false;
  bool unique = false;
  bool ignoreNulls = false;
  bool foreign = false;
};

struct TableDefInfo {
  QString name;
  quint32 attributes = 0;  // &H80000002 marks system tables
  std::vector<FieldInfo> fields;
  std::vector<IndexInfo> indexes;
};

class Recordset {
 public:
  virtual ~Recordset() = default;
  virtual bool eof() const = 0;
  virtual void moveFirst() = 0;  // 3021 when there is no record
  virtual void moveNext() = 0;   // 3021 past the end
  virtual int fieldCount() const = 0;
  virtual QString fieldName(int i) const = 0;
  // Value of field i of the current record; std::nullopt for Null. 3021 without a record.
  virtual std::optional<QString> value(int i) const = 0;
  // The same as text: a Null raises error 94, as Visual Basic does when a Null meets a string.
  QString text(int i) const;

  // Table-type record sets only (others raise 3027, read-only).
  //
  // The records added since the record set opened form one write: close() makes them all
  // reach the file, whole, and raises the engine's error when it cannot (the base is then left
  // exactly as it was). rollback() drops them all and leaves the base as it was; so does a
  // record set destroyed without close(). A caller whose append stops on an error calls
  // rollback() and tells the user that nothing was added.
  virtual void addNew() = 0;
  virtual void setValue(int i, const QString& text) = 0;  // 3421, 3315, 3163 at once
  virtual void update() = 0;                               // 3022, 3314, 3201
  virtual void rollback() = 0;
  virtual void close() = 0;
};

class Database {
 public:
  // 3044, 3055, 3024, 3343, 3049 as the engine reports them.
  static std::unique_ptr<Database> open(const QString& path);
  // A new empty base; Jet 3 when `jet3` is true, else Jet 4. 3204 when the file exists.
  static std::unique_ptr<Database> create(const QString& path, bool jet3 = false);
  virtual ~Database() = default;

  // A statement (SELECT …), or with dbOpenTable a table name for appending.
  virtual std::unique_ptr<Recordset> openRecordset(const QString& source, int type = dbOpenDynaset) = 0;
  virtual std::vector<TableDefInfo> tableDefs() = 0;
  // 3027 when the base is one Quillon reads but never writes into (Access 2007 and later,
  // .accdb): the windows that write call it first, before anything else.
  virtual void requireWritable() = 0;
  virtual QString name() const = 0;
  virtual void close() = 0;
};

}  // namespace dao
