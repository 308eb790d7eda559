/*
 * Converts text to a typed Value for one column, choosing the parser by column type and enforcing
 * the size and zero-length rules. The refuse, number and whole helpers share text and where, so
 * each error message starts with where and usually quotes the text.
 */
#include "jet/table/field_text.h"

#include <cfloat>
#include <cmath>

#include "jet/table/row_writer.h"
#include "jet/util/error.h"
#include "jet/util/text.h"
#include "jet/util/vb_text.h"

namespace jet {

Value fieldValueFromText(const Format& f, const ColumnDef& c, const std::string& text, const std::string& where) {
  // Declared to return Value so a case can return its result, though it always throws.
  auto refuse = [&](int number, const std::string& why) -> Value { throw Error(number, where + " : " + why); };
  auto number = [&]() -> double {
    const auto d = parseVbNumber(text);
    if (!d) refuse(kConversion, "« " + text + " » n'est pas un nombre");
    return *d;
  };
  auto whole = [&](double lo, double hi) -> Value {
    // CInt and CLng round halves to even, as nearbyint does in the default rounding mode.
    const double r = std::nearbyint(number());
    // The negated range test refuses a NaN as well.
    if (!(r >= lo && r <= hi)) refuse(kConversion, "« " + text + " » dépasse la capacité du champ");
    return static_cast<int64_t>(r);
  };
  switch (c.type) {
    case ColumnType::Text: {
      if (text.empty() && !c.allowZeroLength) refuse(kZeroLength, "ce champ n'accepte pas une chaîne vide");
      // c.size is in bytes; with two-byte text a 100-byte field holds 50 characters.
      const size_t max = f.unicodeText ? c.size / 2u : c.size;
      // No text holds more characters than UTF-8 bytes: most need no counting.
      if (text.size() > max && characterCount(f, text) > max)
        refuse(kFieldTooSmall, "texte trop long (" + std::to_string(max) + " caractères au plus)");
      return text;
    }
    // Memo text has no length limit here, only the zero-length rule.
    case ColumnType::Memo:
      if (text.empty() && !c.allowZeroLength) refuse(kZeroLength, "ce champ n'accepte pas une chaîne vide");
      return text;
    case ColumnType::Boolean: {
      const auto b = parseVbBoolean(text);
      if (!b) refuse(kConversion, "« " + text + " » n'est pas une valeur Oui/Non");
      return *b;
    }
    case ColumnType::Byte: return whole(0, 255);
    case ColumnType::Integer: return whole(-32768, 32767);
    case ColumnType::Long: return whole(-2147483648.0, 2147483647.0);
    case ColumnType::Single: {
      const double d = number();
      // Beyond FLT_MAX the float would be infinite, so larger magnitudes are refused.
      if (std::fabs(d) > FLT_MAX) refuse(kConversion, "« " + text + " » dépasse la capacité du champ");
      return static_cast<float>(d);
    }
    case ColumnType::Double: return number();
    case ColumnType::Currency: {
      const auto v = parseVbCurrency(text);
      if (!v) refuse(kConversion, "« " + text + " » n'est pas un montant");
      return *v;
    }
    case ColumnType::Numeric: {
      const auto v = parseVbDecimal(text, c.precision, c.scale);
      if (!v) refuse(kConversion, "« " + text + " » n'est pas un nombre décimal du champ");
      return *v;
    }
    case ColumnType::DateTime: {
      const auto v = parseVbDate(text);
      if (!v) refuse(kConversion, "« " + text + " » n'est pas une date");
      return *v;
    }
    case ColumnType::Guid: {
      const auto v = parseGuidText(text);
      if (!v) refuse(kConversion, "« " + text + " » n'est pas un identifiant GUID");
      return *v;
    }
    case ColumnType::Binary:
    case ColumnType::OLE: {
      // A String put into a byte field gives its UTF-16LE code units, as in VB.
      Bytes b;
      for (char16_t u : utf8ToUtf16(text)) {
        b.push_back(static_cast<uint8_t>(u));
        // Low byte first: "AB" gives 41 00 42 00.
        b.push_back(static_cast<uint8_t>(u >> 8));
      }
      // Only Binary has a size limit; OLE takes any length.
      if (c.type == ColumnType::Binary && b.size() > c.size)
        refuse(kFieldTooSmall, "valeur trop longue (" + std::to_string(c.size) + " octets au plus)");
      return b;
    }
    case ColumnType::Complex:
    case ColumnType::BigInt:
    case ColumnType::ExtDateTime:
      break;  // ACE types: Quillon writes no ACE base
  }
  // Reached for the ACE types and any type value outside the cases.
  return refuse(kConversion, "type de champ inconnu");
}

}  // namespace jet
