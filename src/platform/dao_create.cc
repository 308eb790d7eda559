// DAO's CreateDatabase: a new empty base (the system tables only), then opened like any other.
#include "jet/write/create.h"
#include "platform/dao.h"

namespace dao {

std::unique_ptr<Database> Database::create(const QString& path, bool jet3) {
  // File names go to the engine as UTF-8, the form the file system takes them in.
  const std::string file = path.toUtf8().toStdString();
  jet::createDatabase(file, jet3 ? jet::Version::Jet3 : jet::Version::Jet4, {});
  return open(path);
}

}  // namespace dao
