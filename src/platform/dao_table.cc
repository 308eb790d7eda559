// Table-type record sets: the records of one table in stored order, and new records added
// through addNew / setValue / update.
#include "platform/dao_internal.h"

#include "jet/write/table_appender.h"
#include "platform/error_messages.h"
#include "platform/program_folder.h"

namespace dao::internal {

namespace {

class TableRecordset : public RowsRecordset {
 public:
  TableRecordset(JetBase& base, std::shared_ptr<const jet::TableDef> table, std::vector<jet::Row> rows)
      : RowsRecordset(std::move(table), std::move(rows)), path_(base.path()), storedRows_(this->rows().size()) {}

  // The records added reach the file only through close(), which can report a failure; a
  // record set dropped without it has added nothing.
  ~TableRecordset() override = default;

  void addNew() override {
    checkOpen();
    appender().addNew();
  }
  void setValue(int i, const QString& text) override {
    checkOpen();
    checkField(i);
    appender().setText(i, text.toUtf8().toStdString());
  }
  void update() override {
    checkOpen();
    jet::TableAppender& t = appender();
    jet::Row row;
    if (t.editing())
      for (int i = 0; i < t.fieldCount(); ++i) row.push_back(t.value(i));
    t.update();
    rows().push_back(std::move(row));  // the new record belongs to the record set, as in DAO
  }
  void rollback() override {
    checkOpen();
    appender_.reset();
    session_.reset();  // the session's pages never reach the file
    rows().resize(storedRows_);
    setPosition(0);
  }
  void close() override {
    // The record set is closed even when the commit fails: the records are gone then, and the
    // base is as it was.
    auto closeAnyway = [this] { RowsRecordset::close(); };
    try {
      finish();
    } catch (...) {
      closeAnyway();
      throw;
    }
    closeAnyway();
  }

 private:
  // The base is opened for writing at the first AddNew only: reading a table never locks it.
  jet::TableAppender& appender() {
    if (!appender_) {
      // The template bases of the program's folder are copied, never completed.
      if (platform::insideProgramFolder(QString::fromStdString(path_))) throw platform::ProgramFolderRefusal(path_);
      session_ = jet::WriteSession::open(path_);
      appender_ = session_->table(table().name);
    }
    return *appender_;
  }
  void finish() {
    if (!session_) return;
    appender_.reset();
    auto session = std::move(session_);
    session->commit();
  }

  std::string path_;
  size_t storedRows_;  // the records the table held when the record set opened
  std::unique_ptr<jet::WriteSession> session_;
  std::unique_ptr<jet::TableAppender> appender_;
};

}  // namespace

std::unique_ptr<Recordset> openTableRecordset(JetBase& base, const std::string& table) {
  jet::Database& db = base.engine();
  // Table-type record sets are for appending: an Access 2007+ base is refused before anything.
  base.requireWritable();
  auto def = db.table(table);
  auto rows = db.readAll(*def);
  return std::make_unique<TableRecordset>(base, std::move(def), std::move(rows));
}

void JetBase::requireWritable() {
  if (engine().aceVersion() != 0)
    throw jet::Error(jet::kReadOnlyBase, "La base « " + name_.toStdString() +
                                             " » est une base Access 2007 ou plus récente (ACCDB) : Quillon écrit "
                                             "seulement dans les bases Access 97 et 2000–2003.");
}

}  // namespace dao::internal
