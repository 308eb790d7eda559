// The SELECT statements Quillon runs, as Jet SQL writes them:
//
//   SELECT * FROM table [WHERE cond {AND|OR cond}...] [ORDER BY field [ASC|DESC] {, ...}] [;]
//   cond  = field op value | field LIKE value
//   op    = "=" | "<>" | "<" | ">" | "<=" | ">="
//   value = 'text' | "text" | number | CVDATE('text')
//   name  = bare (letters, digits, "_", any non-ASCII letter) | [anything but "]"]
//
// A quote inside a text is written twice ('L''Haÿ'). Keywords and names ignore letter case.
// AND binds tighter than OR, as in Jet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jet::sql {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

struct Literal {
  enum Kind { Text, Number, CvDate } kind = Text;
  std::string text;  // the text between the quotes (quotes undoubled), or the number as typed
};

struct Condition {
  std::string field;
  Op op = Op::Eq;
  Literal value;
};

struct OrderTerm {
  std::string field;
  bool descending = false;
};

struct Select {
  std::string table;
  // OR of AND groups; no group at all means every row.
  std::vector<std::vector<Condition>> where;
  std::vector<OrderTerm> orderBy;
};

// Error with Jet's number on a statement it would refuse: 3129 (not a SELECT), 3131 (FROM
// clause), 3075 (condition), 3138 (ORDER BY), 3142 (text after the end), 3251 (a field list
// instead of *, which the windows never send).
Select parseSelect(std::string_view statement);

}  // namespace jet::sql
