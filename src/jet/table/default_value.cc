/*
 * Turns a DefaultValue expression into a field value for a new record. evaluateDefault recognises
 * date functions, quoted text, #m/d/y# dates, yes/no words and numbers, and either returns a typed
 * value directly or builds text that fieldValueFromText converts for the column's type; anything
 * unrecognised or refused becomes Null.
 */
#include "jet/table/default_value.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "jet/table/field_text.h"
#include "jet/util/error.h"
#include "jet/util/local_time.h"
#include "jet/util/vb_text.h"

namespace jet {

namespace {

std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}


}  // namespace

Value evaluateDefault(const Format& f, const ColumnDef& c, const std::string& expression) {
  std::string e = trim(expression);
  // A leading = is dropped, so "=0" and "0" give the same value.
  if (!e.empty() && e[0] == '=') e = trim(std::string_view(e).substr(1));
  if (e.empty()) return {};
  const std::string l = lower(e);
  auto isCall = [&](const char* name) {
    const std::string n(name);
    if (l.compare(0, n.size(), n) != 0) return false;
    std::string rest = trim(std::string_view(l).substr(n.size()));
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); }),
               rest.end());
    // After spaces are removed the name must be followed by (); only Now may stand bare. A longer
    // word such as nowhere leaves rest non-empty and does not match.
    return rest == "()" || (rest.empty() && n != "date" && n != "time");
  };
  std::optional<std::string> text;
  if (isCall("date") || isCall("now") || isCall("time")) {
    DateTime now = localNow();
    // Whole days are the date and the fraction is the time of day: Date() keeps the floor, Time()
    // the remainder.
    const double day = std::floor(now.days);
    if (isCall("date")) now.days = day;
    if (isCall("time")) now.days -= day;
    if (c.type == ColumnType::DateTime) return now;
    text = vbDateText(now);
  } else if (e.size() >= 2 && e.front() == '"' && e.back() == '"') {
    std::string inner;
    for (size_t i = 1; i + 1 < e.size(); ++i) {
      inner.push_back(e[i]);
      // A doubled quote is kept once: the expression "a""b" gives a"b.
      if (e[i] == '"' && e[i + 1] == '"') ++i;
    }
    text = inner;
  } else if (e.size() >= 2 && e.front() == '#' && e.back() == '#') {
    // Expression date literals are month/day/year whatever the system's settings.
    unsigned m = 0, d = 0;
    int y = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    const std::string body = e.substr(1, e.size() - 2);
    if (std::sscanf(body.c_str(), "%u%c%u%c%d%n", &m, &s1, &d, &s2, &y, &used) == 5 && s1 == '/' && s2 == '/') {
      std::string rest = trim(std::string_view(body).substr(static_cast<size_t>(used)));
      // Two-digit years 00 to 29 fall in 2000 to 2029, and 30 to 99 in 1930 to 1999.
      if (y < 100) y += y < 30 ? 2000 : 1900;
      // The parts are reordered to day/month/year for parseVbDate, with any time text after the
      // year passed on.
      const auto date = parseVbDate(std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y) +
                                    (rest.empty() ? "" : " " + rest));
      if (!date) return {};
      if (c.type == ColumnType::DateTime) return *date;
      text = vbDateText(*date);
    }
  } else if (l == "true" || l == "false" || l == "yes" || l == "no" || l == "vrai" || l == "faux" || l == "oui" ||
             l == "non" || l == "on" || l == "off") {
    const bool b = l == "true" || l == "yes" || l == "vrai" || l == "oui" || l == "on";
    if (c.type == ColumnType::Boolean) return b;
    text = b ? "-1" : "0";
  } else if (parseVbNumber(e)) {
    // Numbers stay as typed, so the column's own conversion decides their value and range.
    text = e;
  }
  if (!text) return {};
  try {
    return fieldValueFromText(f, c, *text, "");
  } catch (const Error&) {
    // A literal the field refuses gives Null rather than an error.
    return {};
  }
}

}  // namespace jet
