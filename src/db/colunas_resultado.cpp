/*
 * Reads the values of one fetched row out of the client's message buffer, following the column
 * layout ResultColumns keeps: type, scale, offset, null offset, length and charset. Value returns
 * each column in its natural type. AsText, AsInteger, AsCurrency and AsDateTime convert wherever
 * the column kind allows it and throw ConversionError otherwise. A null column gives the empty or
 * zero value of the wanted type. Text columns are read as 8-bit WIN1252 bytes and returned as
 * UTF-8.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/text_encoding.h"
#include "db/cliente_firebird.h"
#include "db/firebird.h"

namespace ruz::db {

using namespace detail;

// Names compare case-insensitively in ASCII, and the first match wins, so with duplicate names the
// lower index is found.
std::optional<std::size_t> ResultColumns::Find(std::string_view name) const {
  const std::string wanted = base::MaiusculasAscii(name);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (base::MaiusculasAscii(columns_[i].name) == wanted) return i;
  }
  return std::nullopt;
}

bool ResultColumns::IsNull(const unsigned char* row, std::size_t index) const {
  // The null indicator is a short stored at its own offset in the row; any non-zero value means
  // null.
  return Load<ISC_SHORT>(row + columns_[index].nullOffset) != 0;
}

namespace {

enum class Kind { kText, kExact, kFloat, kTimestamp, kDate, kTime, kBoolean, kOther };

Kind KindOf(unsigned type) {
  switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
      return Kind::kText;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return Kind::kExact;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return Kind::kFloat;
    case SQL_TIMESTAMP:
      return Kind::kTimestamp;
    case SQL_TYPE_DATE:
      return Kind::kDate;
    case SQL_TYPE_TIME:
      return Kind::kTime;
    case SQL_BOOLEAN:
      return Kind::kBoolean;
    default:
      return Kind::kOther;
  }
}

// The unscaled integer of an exact numeric column.
std::int64_t RawExact(const ResultColumns::Column& c, const unsigned char* at) {
  switch (c.type) {
    case SQL_SHORT:
      return Load<ISC_SHORT>(at);
    case SQL_LONG:
      return Load<ISC_LONG>(at);
    default:
      return Load<ISC_INT64>(at);
  }
}

double FloatValue(const ResultColumns::Column& c, const unsigned char* at) {
  return c.type == SQL_FLOAT ? Load<float>(at) : Load<double>(at);
}

// The 8-bit bytes of a text column.
std::string_view RawText(const ResultColumns::Column& c, const unsigned char* at) {
  const char* bytes = reinterpret_cast<const char*>(at);
  if (c.type == SQL_VARYING) {
    // A VARYING value starts with its 16-bit byte length, and the text that follows is kept
    // without trimming.
    return std::string_view(bytes + sizeof(ISC_USHORT), Load<ISC_USHORT>(at));
  }
  std::string_view text(bytes, c.length);
  // Fixed-width text is padded with spaces. The padding is cut, except for the octets charset,
  // whose bytes are kept whole; text made only of spaces gives an empty view.
  if (static_cast<unsigned>(c.subType) != kCharsetOctets) {
    const std::size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  }
  return text;
}

[[noreturn]] void Unconvertible(const ResultColumns::Column& c, const char* wanted) {
  throw base::ConversionError("A coluna " + c.name + " não pode ser lida como " + wanted + ".");
}

}  // namespace

Valor ResultColumns::Value(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  switch (KindOf(c.type)) {
    case Kind::kText:
      return AsText(row, index);
    case Kind::kExact:
      // An unscaled exact number comes back as an integer, and a scaled one as Currency.
      if (c.scale == 0) return RawExact(c, row + c.offset);
      return AsCurrency(row, index);
    case Kind::kFloat:
      return AsCurrency(row, index);
    case Kind::kBoolean:
      return AsInteger(row, index);
    case Kind::kDate:
    case Kind::kTime:
    case Kind::kTimestamp:
      return AsDateTime(row, index);
    case Kind::kOther:
      break;
  }
  // Reached only for column types that KindOf maps to kOther.
  Unconvertible(c, "valor");
}

std::string ResultColumns::AsText(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  if (KindOf(c.type) != Kind::kText) Unconvertible(c, "texto");
  return base::Win1252ToUtf8(RawText(c, row + c.offset));
}

std::int64_t ResultColumns::AsInteger(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return 0;
  const Column& c = columns_[index];
  const unsigned char* at = row + c.offset;
  switch (KindOf(c.type)) {
    case Kind::kExact:
      if (c.scale == 0) return RawExact(c, at);
      // The scale is a power of ten: raw 1234 with scale -2 reads as 12.34 and rounds to 12.
      return std::llround(static_cast<double>(RawExact(c, at)) * PowerOfTen(c.scale));
    case Kind::kFloat:
      return std::llround(FloatValue(c, at));
    case Kind::kBoolean:
      return at[0] != 0 ? 1 : 0;
    case Kind::kText: {
      std::string_view text = RawText(c, at);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The whole trimmed text must parse, so "12a" or an empty value raises ConversionError.
      if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw base::ConversionError("'" + base::Win1252ToUtf8(text) +
                                    "' não é um valor inteiro válido (coluna " + c.name + ").");
      }
      return value;
    }
    default:
      Unconvertible(c, "número inteiro");
  }
}

base::Currency ResultColumns::AsCurrency(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  const unsigned char* at = row + c.offset;
  switch (KindOf(c.type)) {
    case Kind::kExact: {
      const std::int64_t raw = RawExact(c, at);
      // Currency is built from units of 10^-4. Scale -2 multiplies by 10^(4-2)=100, so raw 1234
      // (12.34) becomes 123400 units; scales finer than -4 go through double instead.
      if (c.scale >= -4) {
        return base::Currency::FromUnits(raw * static_cast<std::int64_t>(PowerOfTen(4 + c.scale)));
      }
      return base::Currency::FromDouble(static_cast<double>(raw) * PowerOfTen(c.scale));
    }
    case Kind::kFloat:
      return base::Currency::FromDouble(FloatValue(c, at));
    case Kind::kDate:
    case Kind::kTime:
    case Kind::kTimestamp:
      // A date or time becomes its day count as a number.
      return base::Currency::FromDouble(AsDateTime(row, index).Days());
    case Kind::kText: {
      const std::string_view text = RawText(c, at);
      // Text is parsed with ',' as the decimal separator.
      if (auto value = base::Currency::FromDecimalText(text, ',')) return *value;
      throw base::ConversionError("'" + base::Win1252ToUtf8(text) +
                                  "' não é um valor numérico válido (coluna " + c.name + ").");
    }
    default:
      Unconvertible(c, "valor");
  }
}

base::DateTime ResultColumns::AsDateTime(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  const unsigned char* at = row + c.offset;
  switch (KindOf(c.type)) {
    case Kind::kTimestamp:
      return FromTimestamp(Load<ISC_DATE>(at), Load<ISC_TIME>(at + sizeof(ISC_DATE)));
    case Kind::kDate:
      return FromTimestamp(Load<ISC_DATE>(at), 0);
    case Kind::kTime:
      // A time alone is a fraction of a day: 12:00 reads as 0.5.
      return base::DateTime(static_cast<double>(Load<ISC_TIME>(at)) /
                            static_cast<double>(kTicksPerDay));
    default:
      Unconvertible(c, "data e hora");
  }
}

}  // namespace ruz::db
