// The SELECT statement of the list editor's search, built from the filter's choices.
//
// Names go between brackets and typed values between apostrophes with their apostrophes
// doubled, so that what the user types is always a value and never part of the statement:
// "L'Haÿ-les-Roses" and a field named "date naissance" are searched like any other.
#pragma once

#include <QString>

namespace editor {

// The operators of List3 and List6, in their order.
inline const char* const kOperators[] = {"=", ">", "<", "<>", "contient"};

struct Condition {
  QString field;
  QString op;     // one of kOperators
  QString value;  // as typed, spaces kept
};

enum class Join { None, And, Or };

// [name], with a closing bracket of the name doubled.
QString bracketName(const QString& name);
// 'value', with its apostrophes doubled.
QString quoteValue(const QString& value);

// True when `value` reads as a date on a French system: day, month and year in that order
// (01/09/1999, 1/9/99), a real calendar date. Such values are compared as dates.
bool readsAsDate(const QString& value);

// One condition:
//   [niveau]='CM2'                 plain comparison
//   [niveau] like '*CM*'           "contient" (any letter case); *, ?, # and [ typed in the
//                                  value are matched as themselves
//   [D]>CVDATE(' 01/09/1999')      a value that reads as a date (note the two spaces)
QString conditionText(const Condition& condition);

// <first> [AND|OR <second>]: the second condition only with ET or OU.
QString whereText(const Condition& first, Join join, const Condition& second);

// SELECT *  FROM [table] WHERE <first> [AND|OR <second>] ORDER BY [sortField]
QString selectStatement(const QString& table, const QString& where, const QString& sortField);

// SELECT * FROM [table]: every record, every field in table order, in the engine's order.
QString wholeTableStatement(const QString& table);

}  // namespace editor
