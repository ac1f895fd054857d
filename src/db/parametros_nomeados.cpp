/*
 * Rewrites named parameters (:NAME) in a SQL statement into positional '?' markers and records
 * their names in order, one entry per occurrence, so "A = :id OR B = :id" gives "A = ? OR B = ?"
 * with two names. It scans the text once and copies quoted strings, quoted names and comments
 * unchanged, so a colon inside them is never taken for a parameter.
 */
#include <algorithm>

#include "base/ascii.h"
#include "db/firebird.h"

namespace ruz::db {

namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

}  // namespace

TranslatedSql TranslateNamedParameters(std::string_view sql) {
  TranslatedSql out;
  out.sql.reserve(sql.size());
  std::size_t i = 0;
  // Copies from the opening quote to the matching closing one. A doubled quote is kept and does
  // not close the text, and an unclosed quote copies everything to the end.
  auto copyQuoted = [&](char quote) {  // a literal or quoted name, doubled quotes inside
    out.sql += sql[i++];
    while (i < sql.size()) {
      out.sql += sql[i];
      if (sql[i++] == quote) {
        if (i < sql.size() && sql[i] == quote) {
          out.sql += sql[i++];
        } else {
          return;
        }
      }
    }
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      copyQuoted(c);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t end = std::min(sql.find('\n', i), sql.size());
      out.sql.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t close = sql.find("*/", i + 2);
      const std::size_t end = close == std::string_view::npos ? sql.size() : close + 2;
      out.sql.append(sql.substr(i, end - i));
      i = end;
    } else if (c == ':' && i + 2 < sql.size() && sql[i + 1] == ':' && IsNameStart(sql[i + 2])) {
      out.sql += ':';  // "::NAME" is the PSQL variable :NAME of an EXECUTE BLOCK, no parameter
      i += 2;
      while (i < sql.size() && IsNameChar(sql[i])) out.sql += sql[i++];
    } else if (c == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
      // A name must start with a letter or '_', so ":1" stays as written.
      std::size_t end = i + 1;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
      out.names.push_back(base::MaiusculasAscii(sql.substr(i + 1, end - i - 1)));
      out.sql += '?';
      i = end;
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

}  // namespace ruz::db
