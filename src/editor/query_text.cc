#include "editor/query_text.h"

#include <QDate>
#include <QRegularExpression>

namespace editor {

QString bracketName(const QString& name) {
  QString inner = name;
  inner.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QLatin1Char('[') + inner + QLatin1Char(']');
}

QString quoteValue(const QString& value) {
  QString inner = value;
  inner.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

bool readsAsDate(const QString& value) {
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})\\s*$"));
  const QRegularExpressionMatch m = form.match(value);
  if (!m.hasMatch()) return false;
  int year = m.captured(3).toInt();
  // Two-digit years as the regional settings read them: 00-29 this century, 30-99 the last.
  if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
  return QDate(year, m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

namespace {

// Jet's like treats * ? # and [ as patterns; a typed one is matched as itself.
QString likeLiteral(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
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
  if (condition.op.compare(QStringLiteral("contient"), Qt::CaseInsensitive) == 0)
    return field + QStringLiteral(" like ") + quoteValue(QLatin1Char('*') + likeLiteral(condition.value) + QLatin1Char('*'));
  if (readsAsDate(condition.value))
    return field + condition.op + QStringLiteral("CVDATE(' ") + condition.value + QStringLiteral("') ");
  return field + condition.op + quoteValue(condition.value);
}

QString whereText(const Condition& first, Join join, const Condition& second) {
  QString where = conditionText(first);
  if (join == Join::Or) where += QStringLiteral(" OR ") + conditionText(second);
  if (join == Join::And) where += QStringLiteral(" AND ") + conditionText(second);
  return where;
}

QString selectStatement(const QString& table, const QString& where, const QString& sortField) {
  return QStringLiteral("SELECT *  FROM ") + bracketName(table) + QStringLiteral(" WHERE ") + where +
         QStringLiteral(" ORDER BY ") + bracketName(sortField);
}

QString wholeTableStatement(const QString& table) { return QStringLiteral("SELECT * FROM ") + bracketName(table); }

}  // namespace editor
