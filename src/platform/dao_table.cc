// Table-type record sets: the records of one table in stored order, and (once the engine
// appends) new records added through addNew / setValue / update.
#include "platform/dao_internal.h"

namespace dao::internal {

namespace {

class TableRecordset : public RowsRecordset {
 public:
  TableRecordset(JetBase& base, std::shared_ptr<const jet::TableDef> table, std::vector<jet::Row> rows)
      : RowsRecordset(std::move(table), std::move(rows)), base_(base) {}

  // Appending goes through the engine's writer; until it is wired here, refuse rather than
  // pretend a record was saved.
  void addNew() override { notYet(); }
  void setValue(int, const QString&) override { notYet(); }
  void update() override { notYet(); }

 private:
  [[noreturn]] void notYet() const {
    throw jet::Error(jet::kNotSupported, "L'ajout d'enregistrements à la table « " + table().name +
                                             " » n'est pas encore possible (base « " + base_.path() + " »).");
  }

  JetBase& base_;
};

}  // namespace

std::unique_ptr<Recordset> openTableRecordset(JetBase& base, const std::string& table) {
  jet::Database& db = base.engine();
  auto def = db.table(table);
  auto rows = db.readAll(*def);
  return std::make_unique<TableRecordset>(base, std::move(def), std::move(rows));
}

}  // namespace dao::internal
