#include "platform/record_writes.h"

#include <algorithm>

#include "jet/util/error.h"
#include "platform/dao.h"

namespace platform {

void setFields(dao::Recordset& rs, int fields, const std::function<QString(int)>& text,
               std::initializer_list<int> tolerated) {
  for (int f = 0; f < fields; ++f) {
    try {
      rs.setValue(f, text(f));
    } catch (const jet::Error& e) {
      if (std::find(tolerated.begin(), tolerated.end(), e.number()) == tolerated.end()) throw;
    }
  }
}

void rollbackQuietly(dao::Recordset* rs) {
  if (!rs) return;
  try {
    rs->rollback();
  } catch (const jet::Error&) {
    // Closed already by a failed save, which has added nothing either.
  }
}

}  // namespace platform
