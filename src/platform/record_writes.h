// Steps shared by the writes that add records to a base: the fields of a new record set
// from texts, and the drop of what a write that stopped had added.
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

namespace dao {
class Recordset;
}

namespace platform {

// Sets fields 0..fields-1 of the record being added to text(field). A text the field cannot
// take, refused with one of the `tolerated` error numbers, leaves that field at its default;
// any other refusal is thrown.
void setFields(dao::Recordset& rs, int fields, const std::function<QString(int)>& text,
               std::initializer_list<int> tolerated);

// Drops every record `rs` (when there is one) added since it opened, so that the base is left
// as it was.
void rollbackQuietly(dao::Recordset* rs);

}  // namespace platform
