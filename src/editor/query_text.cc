/*
 * Builds the Jet SQL text of a search. Names go between brackets and values between single quotes,
 * with the closing character doubled. conditionText turns one field, operator and value into a
 * condition, and whereText joins two of them. selectStatement or wholeTableStatement then wraps
 * the result in a SELECT.
 */
#include "editor/query_text.h"

#include "jet/util/vb_text.h"


namespace editor {

QString bracketName(const QString& name) {
  QString inner = name;
  // A closing bracket in the name is doubled, so a]b becomes [a]]b].
  inner.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QLatin1Char('[') + inner + QLatin1Char(']');
}

QString quoteValue(const QString& value) {
  QString inner = value;
  inner.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// The same reading as CVDATE's in the engine, so that a value sent through CVDATE is always
// one the engine takes as a date.
bool readsAsDate(const QString& value) {
  return jet::parseVbDate(value.toStdString()).has_value();
}

namespace {

// Jet's like treats * ? # and [ as patterns; a typed one is matched as itself.
QString likeLiteral(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
    // Wrapping keeps typed pattern characters literal: 5*2 becomes 5[*]2, so only the two added
    // asterisks act as wildcards.
    if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('[')) {
      out += QLatin1Char('[') + QString(c) + QLatin1Char(']');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString conditionText(const Condition& condition) {
  const QString field = bracketName(condition.field);
  // "contient" matches in any letter case and ignores the operator text; the value may stand
  // anywhere in the field.
  if (condition.op.compare(QStringLiteral("contient"), Qt::CaseInsensitive) == 0)
    return field + QStringLiteral(" like ") + quoteValue(QLatin1Char('*') + likeLiteral(condition.value) + QLatin1Char('*'));
  if (readsAsDate(condition.value))
    return field + condition.op + QStringLiteral("CVDATE(' ") + condition.value + QStringLiteral("') ");
  // The operator goes directly between field and value: op "=" and DUPONT give [nom]='DUPONT'.
  return field + condition.op + quoteValue(condition.value);
}

QString whereText(const Condition& first, Join join, const Condition& second) {
  QString where = conditionText(first);
  if (join == Join::Or) where += QStringLiteral(" OR ") + conditionText(second);
  if (join == Join::And) where += QStringLiteral(" AND ") + conditionText(second);
  // A join that is neither Or nor And leaves only the first condition.
  return where;
}

QString selectStatement(const QString& table, const QString& where, const QString& sortField) {
  return QStringLiteral("SELECT *  FROM ") + bracketName(table) + QStringLiteral(" WHERE ") + where +
         QStringLiteral(" ORDER BY ") + bracketName(sortField);
}

QString wholeTableStatement(const QString& table) { return QStringLiteral("SELECT * FROM ") + bracketName(table); }

}  // namespace editor
