// The base browser: any .mdb file, its tables (system ones on request), the fields and indexes
// of one table, and that table handed over to the list editor.
#pragma once

#include <QString>
#include <vector>

#include "app/window_registry.h"
#include "platform/dao.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace editor {

class cherche_base : public app::Window {
  Q_OBJECT

 public:
  explicit cherche_base(QWidget* parent = nullptr);

  QPushButton* cmdBase;
  QLabel* Label4;
  QLabel* Label1;
  QListWidget* lstTables;
  QLabel* Label2;
  QListWidget* lstFields;
  QLabel* Label3;
  QListWidget* lstIndexes;
  QCheckBox* chkSys;
  QLineEdit* Text1;
  QPushButton* Command1;

  // The handlers, as the controls call them.
  void chooseBase();                          // cmdBase
  void listTables();                          // chkSys, and after a base is chosen
  void chooseTable(const QString& tableName); // an item of lstTables
  void showTable();                           // Command1

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The base's table definitions; false (and the base refused) when it cannot be read.
  bool readTableDefs(const QString& path, std::vector<dao::TableDefInfo>& defs);
  // Shows why the base at `path` could not be read and forgets it, so that the main window
  // is not handed a base it cannot open.
  void refuseBase(const QString& path, int errorNumber);

  // A base was chosen here and none of its tables yet: the table the shared state names
  // belongs to another base.
  bool awaitingTable_ = false;
  bool filling_ = false;
};

}  // namespace editor
