/*
 * Writes a JSON value as one canonical text by a recursive walk that appends to one string and
 * stops at the first fault. Strings and member names are checked for well-formed UTF-8 before they
 * are escaped. Integers go through to_chars, and doubles go through a formatter that lays out
 * JavaScript number text. Faults travel up the recursion as an enum and become messages only at
 * the public entry point, which then drops the partial text.
 */
#include "canonical_json.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace ledgora {
namespace {

// Rejects stray continuation bytes, truncated sequences, overlong forms such as C0 80 for U+0000,
// surrogates D800–DFFF and code points above 10FFFF.
bool utf8_ok(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

void write_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

template <class Int>
void write_integer(std::string& out, Int v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void write_double(std::string& out, double d) {
  if (!std::isfinite(d)) { out += "null"; return; }  // JSON has no text for them
  // Zero keeps its sign and a ".0", so that it reads back as a double.
  if (d == 0) { out += std::signbit(d) ? "-0.0" : "0.0"; return; }
  if (d < 0) { out += '-'; d = -d; }

  // Shortest round-trip digits in scientific form, e.g. "1.2345e+20".
  char buf[64];
  // With no precision given, to_chars produces the shortest digits that round-trip; the sign was
  // removed above, so the text starts with a digit.
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  auto e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos)) if (c != '.') digits += c;
  std::string_view exp_text = sci.substr(e_pos + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  int exponent = 0;
  // from_chars takes a leading "-" but not "+", which is why the "+" was stripped; "e-07" gives
  // -7.
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  // Number::toString: digits d1..dk, value = 0.d1..dk × 10^n.
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;
  // For 1e20 the digits are "1", so k=1 and n=21, giving "1", then 20 zeros, then ".0".
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += (n - 1 < 0) ? '-' : '+';
    write_integer(out, std::abs(n - 1));
  }
}

enum class Fault { none, not_text, too_deep };

// `depth` counts the arrays and objects around `v`; the recursion never goes deeper than the
// store's limit.
Fault write(std::string& out, const Json& v, int depth) {
  switch (v.type()) {
    case Json::value_t::null: out += "null"; return Fault::none;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return Fault::none;
    case Json::value_t::number_integer: write_integer(out, v.get<std::int64_t>()); return Fault::none;
    case Json::value_t::number_unsigned: write_integer(out, v.get<std::uint64_t>()); return Fault::none;
    case Json::value_t::number_float: write_double(out, v.get<double>()); return Fault::none;
    case Json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      if (!utf8_ok(s)) return Fault::not_text;
      write_string(out, s);
      return Fault::none;
    }
    case Json::value_t::array: {
      // The top-level value has depth 0, so at most kMaxJsonDepth arrays and objects can nest;
      // scalars are not counted.
      if (depth >= kMaxJsonDepth) return Fault::too_deep;
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ',';
        first = false;
        if (Fault f = write(out, item, depth + 1); f != Fault::none) return f;
      }
      out += ']';
      return Fault::none;
    }
    case Json::value_t::object: {
      // nlohmann's object is a std::map<std::string, …>: iteration is already in byte order.
      if (depth >= kMaxJsonDepth) return Fault::too_deep;
      out += '{';
      bool first = true;
      for (const auto& [name, item] : v.items()) {
        if (!first) out += ',';
        first = false;
        // Member names get the same UTF-8 check as string values.
        if (!utf8_ok(name)) return Fault::not_text;
        write_string(out, name);
        out += ':';
        if (Fault f = write(out, item, depth + 1); f != Fault::none) return f;
      }
      out += '}';
      return Fault::none;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
      return Fault::not_text;
  }
  return Fault::not_text;
}

}  // namespace

bool is_valid_utf8(std::string_view text) { return utf8_ok(text); }

Result<std::string> to_canonical_json(const Json& value) {
  std::string out;
  switch (write(out, value, 0)) {
    case Fault::none: return out;
    // Every fault other than depth shares the single message below.
    case Fault::too_deep: return fail(std::string(messages::kJsonTooDeep));
    case Fault::not_text: break;
  }
  return fail("El registro no se puede escribir como JSON (texto UTF-8 inválido o valor binario).");
}

}  // namespace ledgora
