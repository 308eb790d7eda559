/*
 * Reads the enforced relationships of a base from MSysRelationships and checks appended records
 * against them. readEnforcedRelationships collects every row, skips rows marked not enforced,
 * groups the rest by relationship name and orders each group's column pairs by icolumn.
 * RelationshipChecker::check builds each relationship's many-side key from the record and lets it
 * pass if any part is Null. Otherwise it looks the key up in a set of one-side keys cached per
 * relationship name. That set is rebuilt whenever the session's generation for the one side's tdef
 * page differs from the generation stored with it.
 */
#include "jet/write/relationships.h"

#include <algorithm>

#include "jet/index/index_key.h"
#include "jet/table/row_reader.h"
#include "jet/util/error.h"
#include "jet/write/table_appender.h"

namespace jet {

std::vector<Relationship> readEnforcedRelationships(PageSource& source, const std::vector<CatalogTable>& tables,
                                                    CodePageDecoder& codePage) {
  // Without the catalog table there is nothing to enforce, so no relationship is returned.
  const CatalogTable* e = findCatalogTable(tables, "MSysRelationships");
  if (!e) return {};
  auto def = readCatalogTable(source, *e, codePage);
  const int grbit = def->findColumn("grbit"), icolumn = def->findColumn("icolumn"),
            column = def->findColumn("szColumn"), object = def->findColumn("szObject"),
            refColumn = def->findColumn("szReferencedColumn"), refObject = def->findColumn("szReferencedObject"),
            name = def->findColumn("szRelationship");
  // icolumn is the only optional column: without it every pair gets place 0.
  if (grbit < 0 || column < 0 || object < 0 || refColumn < 0 || refObject < 0 || name < 0) return {};
  // All rows are kept before grouping because `parts` holds pointers into this vector, so the
  // vector must not grow once grouping starts.
  std::vector<Row> rows;
  RowReader(source, *def, codePage).scan([&](const Row& r) {
    rows.push_back(r);
    return true;
  });
  // A cell that is not text, Null included, reads as the empty string.
  auto text = [](const Row& r, int i) {
    const auto* s = std::get_if<std::string>(&r[size_t(i)]);
    return s ? *s : std::string();
  };
  std::map<std::string, std::vector<std::pair<int64_t, const Row*>>> parts;
  for (const Row& r : rows) {
    const auto* g = std::get_if<int64_t>(&r[size_t(grbit)]);
    // A row whose grbit is not an integer is kept as enforced.
    if (g && (*g & 0x02)) continue;
    const auto* ic = icolumn >= 0 ? std::get_if<int64_t>(&r[size_t(icolumn)]) : nullptr;
    // The map orders relationships by name, byte-wise, and that is the order of the result.
    parts[text(r, name)].push_back({ic ? *ic : 0, &r});
  }
  std::vector<Relationship> out;
  for (auto& [relName, cols] : parts) {
    // Pairs at icolumn 1 (B to Y) and 0 (A to X) give manyColumns {A, B} and oneColumns {X, Y}, so
    // both lists stay aligned.
    std::sort(cols.begin(), cols.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Relationship rel;
    rel.name = relName;
    // Both table names come from the lowest-placed pair; the other rows' szObject and
    // szReferencedObject are not compared.
    rel.many = text(*cols[0].second, object);
    rel.one = text(*cols[0].second, refObject);
    for (const auto& part : cols) {
      rel.manyColumns.push_back(text(*part.second, column));
      rel.oneColumns.push_back(text(*part.second, refColumn));
    }
    out.push_back(std::move(rel));
  }
  return out;
}

RelationshipChecker::RelationshipChecker(WriteSession& session, const TableDef& many,
                                         std::vector<Relationship> relationships)
    : session_(session), many_(many), relationships_(std::move(relationships)) {}

// Keys compare as the one side's index compares them (letter case ignored in text).
std::string RelationshipChecker::keyOf(const Lookup& look, const std::vector<Value>& values, Version version) {
  std::string key;
  for (size_t k = 0; k < look.columns.size(); ++k)
    appendColumnKey(key, look.one->columns[look.columns[k]], values[k], true, version);
  return key;
}

std::optional<RowProblem> RelationshipChecker::check(const Row& row) {
  const Version ver = session_.version();
  for (const Relationship& rel : relationships_) {
    const RowProblem missingColumn{kCorrupt, "la relation « " + rel.name + " » désigne un champ absent"};
    const RowProblem noMatch{kNoMatchingKey, "aucun enregistrement correspondant dans la table « " + rel.one +
                                                 " » (relation « " + rel.name + " »)"};
    std::vector<Value> values;
    bool anyNull = false;
    for (const std::string& col : rel.manyColumns) {
      const int i = many_.findColumn(col);
      // A many-side column named by the relationship but absent from the table is reported as
      // corruption, not as a missing match.
      if (i < 0) return missingColumn;
      anyNull = anyNull || isNull(row[size_t(i)]);
      values.push_back(row[size_t(i)]);
    }
    if (anyNull) continue;  // a Null foreign key relates to nothing and is allowed
    const CatalogTable* one = session_.find(rel.one);
    if (!one) return RowProblem{kCorrupt, "la relation « " + rel.name + " » désigne une table absente"};
    // A new Lookup starts at ~0, which differs from the session's 0 for a table never appended to,
    // so the first check always reads the one side.
    Lookup& look = lookups_[rel.name];
    // The one side's definition and keys change only when the session appends to it.
    if (look.generation != session_.generation(one->tdefPage())) {
      look.one = session_.readTable(*one);
      look.columns.clear();
      for (const std::string& col : rel.oneColumns) {
        const int i = look.one->findColumn(col);
        // The stored generation is left as it was, so the next check tries to read the one side
        // again.
        if (i < 0) return missingColumn;
        look.columns.push_back(size_t(i));
      }
      look.keys.clear();
      // Every record of the one side is read; equal keys collapse in the set.
      RowReader(session_.store(), *look.one, session_.codePage()).scan([&](const Row& r) {
        std::vector<Value> v;
        for (size_t i : look.columns) v.push_back(r[i]);
        look.keys.insert(keyOf(look, v, ver));
        return true;
      });
      // The generation is stored only after a complete scan, so a scan that throws is redone next
      // time.
      look.generation = session_.generation(one->tdefPage());
    }
    std::string key;
    try {
      key = keyOf(look, values, ver);
    } catch (const Error&) {
      return noMatch;  // a value the one side's key cannot hold matches none of its records
    }
    // One relationship without a match refuses the record; later relationships are not checked.
    if (!look.keys.count(key)) return noMatch;
  }
  return std::nullopt;
}

}  // namespace jet
