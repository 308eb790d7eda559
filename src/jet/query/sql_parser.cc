/*
 * Turns the text of a SELECT statement into a Select. A hand-written tokenizer keeps one token of
 * lookahead in tok_. A recursive-descent parser consumes that token through keyword, symbol and
 * name, and each of these advances only when it matches. select() walks the fixed form SELECT *
 * FROM name [WHERE …] [ORDER BY …] [;] and rejects anything left over. Every failure throws Error
 * with Jet's number and a French message.
 */
#include "jet/query/sql_parser.h"

#include "jet/util/error.h"

namespace jet::sql {

namespace {

// Jet's numbers for the statement errors error.h does not name.
constexpr int kInvalidStatement = 3129;
constexpr int kFromSyntax = 3131;
constexpr int kOrderBySyntax = 3138;
constexpr int kTextAfterEnd = 3142;

// pos is the byte offset where the token begins, after leading spaces; End means the input is used
// up.
struct Token {
  enum Kind { End, Name, QuotedName, Text, Number, Symbol } kind = End;
  std::string text;  // name, text (quotes undoubled), number, or the symbol itself
  size_t pos = 0;
};

// Any byte from 0x80 up counts as a name character, so UTF-8 accented names work as bare names;
// the sequences are not checked.
bool isNameStart(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || u >= 0x80;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only ASCII letters change, which is enough to match the ASCII keywords whatever their case.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

class Parser {
 public:
  // Reading the first token here keeps the rule that tok_ always holds the next token not yet
  // consumed.
  explicit Parser(std::string_view sql) : sql_(sql) { advance(); }

  Select select() {
    if (!keyword("SELECT"))
      fail(kInvalidStatement,
           "Instruction SQL non valide ; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' ou 'UPDATE' attendu.");
    // Only the single "*" symbol passes; a list of fields fails with kNotSupported.
    if (!symbol("*"))
      fail(kNotSupported, "Seule la forme SELECT * est prise en charge : la liste de champs est refusée.");
    if (!keyword("FROM")) fail(kFromSyntax, "Erreur de syntaxe dans la clause FROM.");
    Select s;
    if (!name(s.table)) fail(kFromSyntax, "Erreur de syntaxe dans la clause FROM.");
    if (keyword("WHERE")) s.where = orGroups();
    if (keyword("ORDER")) {
      if (!keyword("BY")) fail(kOrderBySyntax, "Erreur de syntaxe dans la clause ORDER BY.");
      do {
        OrderTerm t;
        if (!name(t.field)) fail(kOrderBySyntax, "Erreur de syntaxe dans la clause ORDER BY.");
        // ASC is optional and is simply consumed; only DESC changes the term.
        if (keyword("DESC")) t.descending = true;
        else keyword("ASC");
        s.orderBy.push_back(std::move(t));
      } while (symbol(","));
    }
    // One trailing semicolon is allowed; any token after it, even a second ";", fails with 3142.
    symbol(";");
    if (tok_.kind != Token::End)
      fail(kTextAfterEnd, "Caractères trouvés après la fin de l'instruction SQL.");
    return s;
  }

 private:
  std::vector<std::vector<Condition>> orGroups() {
    // Error messages quote the statement from the start of the whole WHERE expression, not from
    // the condition that failed.
    const size_t start = tok_.pos;
    std::vector<std::vector<Condition>> groups(1);
    for (;;) {
      groups.back().push_back(condition(start));
      // AND extends the current group and OR opens a new one, so "a=1 AND b=2 OR c=3" gives [[a=1,
      // b=2], [c=3]]: AND binds tighter, and parentheses are not read.
      if (keyword("AND")) continue;
      if (keyword("OR")) {
        groups.emplace_back();
        continue;
      }
      return groups;
    }
  }

  Condition condition(size_t exprStart) {
    Condition c;
    if (!name(c.field)) expressionError(exprStart);
    if (keyword("LIKE")) {
      c.op = Op::Like;
    } else if (tok_.kind == Token::Symbol && isComparison(tok_.text)) {
      const std::string& t = tok_.text;
      c.op = t == "=" ? Op::Eq : t == "<>" ? Op::Ne : t == "<" ? Op::Lt : t == ">" ? Op::Gt : t == "<=" ? Op::Le : Op::Ge;
      advance();
    } else {
      expressionError(exprStart);
    }
    // The value must be a text, a number or CVDATE('…'); a field name or a sign such as "-5" falls
    // through to the syntax error, since "-" is a Symbol token.
    if (tok_.kind == Token::Text) {
      c.value = {Literal::Text, tok_.text};
      advance();
    } else if (tok_.kind == Token::Number) {
      c.value = {Literal::Number, tok_.text};
      advance();
    } else if (keyword("CVDATE")) {
      // CVDATE takes only a quoted text between its parentheses.
      if (!symbol("(") || tok_.kind != Token::Text) expressionError(exprStart);
      c.value = {Literal::CvDate, tok_.text};
      advance();
      if (!symbol(")")) expressionError(exprStart);
    } else {
      expressionError(exprStart);
    }
    return c;
  }

  static bool isComparison(const std::string& s) {
    return s == "=" || s == "<>" || s == "<" || s == ">" || s == "<=" || s == ">=";
  }

  bool keyword(const char* kw) {
    if (tok_.kind != Token::Name || upper(tok_.text) != kw) return false;
    advance();
    return true;
  }

  bool symbol(const char* s) {
    if (tok_.kind != Token::Symbol || tok_.text != s) return false;
    advance();
    return true;
  }

  // A table or field name: bare unless it is a keyword of the statement, or bracketed.
  bool name(std::string& out) {
    if (tok_.kind == Token::QuotedName) {
      out = tok_.text;
      advance();
      return true;
    }
    if (tok_.kind != Token::Name) return false;
    static const char* const kReserved[] = {"SELECT", "FROM", "WHERE", "AND", "OR", "ORDER",
                                            "BY", "LIKE", "CVDATE", "ASC", "DESC", "NOT"};
    const std::string u = upper(tok_.text);
    for (const char* k : kReserved)
      if (u == k) return false;
    out = tok_.text;
    advance();
    return true;
  }

  [[noreturn]] void expressionError(size_t exprStart) {
    // The quoted expression runs from exprStart to the end of the statement.
    std::string expr(sql_.substr(exprStart));
    fail(kSyntaxError, "Erreur de syntaxe (opérateur absent) dans l'expression « " + expr + " ».");
  }

  [[noreturn]] void fail(int number, const std::string& message) { throw Error(number, message); }

  // pos_ is the only cursor. Each call skips spaces and overwrites tok_; at the end of input tok_
  // is left as an End token.
  void advance() {
    size_t& i = pos_;
    while (i < sql_.size() && isSpace(sql_[i])) ++i;
    tok_ = Token{};
    tok_.pos = i;
    if (i >= sql_.size()) return;
    const char c = sql_[i];
    // Both quote characters open a text, and only the same character closes it; an unclosed text
    // fails, quoting from its opening quote.
    if (c == '\'' || c == '"') {
      // A quote doubled inside the text stands for one quote.
      std::string text;
      ++i;
      for (;;) {
        if (i >= sql_.size())
          fail(kSyntaxError, "Erreur de syntaxe dans la chaîne de l'expression « " +
                                 std::string(sql_.substr(tok_.pos)) + " ».");
        if (sql_[i] == c) {
          if (i + 1 < sql_.size() && sql_[i + 1] == c) {
            text += c;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += sql_[i++];
      }
      tok_.kind = Token::Text;
      tok_.text = std::move(text);
    } else if (c == '[') {
      // "]]" inside the brackets stands for one "]", the way a caller quotes any name.
      std::string text;
      // The scan uses k so that the error can quote from the "[". The cursor i moves past the
      // closing "]" only once the name is complete.
      size_t k = i + 1;
      for (;;) {
        if (k >= sql_.size())
          fail(kSyntaxError, "Nom entre crochets non valide dans « " + std::string(sql_.substr(i)) + " ».");
        if (sql_[k] == ']') {
          if (k + 1 < sql_.size() && sql_[k + 1] == ']') {
            text += ']';
            k += 2;
            continue;
          }
          break;
        }
        text += sql_[k++];
      }
      if (text.empty()) fail(kSyntaxError, "Nom entre crochets vide dans « " + std::string(sql_.substr(i)) + " ».");
      tok_.kind = Token::QuotedName;
      tok_.text = std::move(text);
      i = k + 1;
    } else if (isDigit(c) || (c == '.' && i + 1 < sql_.size() && isDigit(sql_[i + 1]))) {
      const size_t start = i;
      bool dot = false;
      for (; i < sql_.size() && (isDigit(sql_[i]) || (sql_[i] == '.' && !dot)); ++i) {
        if (sql_[i] == '.') dot = true;
      }
      // The exponent is taken only when a digit follows it. So "1e" stops before the "e", and the
      // check below then rejects it.
      if (i < sql_.size() && (sql_[i] == 'e' || sql_[i] == 'E')) {
        size_t j = i + 1;
        if (j < sql_.size() && (sql_[j] == '+' || sql_[j] == '-')) ++j;
        if (j < sql_.size() && isDigit(sql_[j])) {
          i = j;
          while (i < sql_.size() && isDigit(sql_[i])) ++i;
        }
      }
      tok_.kind = Token::Number;
      tok_.text = std::string(sql_.substr(start, i - start));
      // A number glued to a name character or a second dot, as in "12abc" or "1.2.3", is one error
      // rather than two tokens.
      if (i < sql_.size() && (isNameChar(sql_[i]) || sql_[i] == '.'))
        fail(kSyntaxError, "Erreur de syntaxe dans le nombre « " + std::string(sql_.substr(start)) + " ».");
    } else if (isNameStart(c)) {
      const size_t start = i;
      while (i < sql_.size() && isNameChar(sql_[i])) ++i;
      tok_.kind = Token::Name;
      tok_.text = std::string(sql_.substr(start, i - start));
    } else {
      tok_.kind = Token::Symbol;
      // Only "<=", ">=" and "<>" are two-character symbols, so "=>" reads as "=" and then ">".
      if ((c == '<' || c == '>') && i + 1 < sql_.size() &&
          (sql_[i + 1] == '=' || (c == '<' && sql_[i + 1] == '>'))) {
        tok_.text = std::string(sql_.substr(i, 2));
        i += 2;
      } else {
        tok_.text = std::string(1, c);
        ++i;
      }
    }
  }

  std::string_view sql_;
  size_t pos_ = 0;
  Token tok_;
};

}  // namespace

Select parseSelect(std::string_view statement) { return Parser(statement).select(); }

}  // namespace jet::sql
