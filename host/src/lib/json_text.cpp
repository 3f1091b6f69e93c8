#include "json_text.hpp"

#include <algorithm>
#include <charconv>
#include <utility>
#include <optional>
#include <vector>

namespace ledgora {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the escape "\uXXXX" starting at text[at], or -1.
int escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    int d = hex_digit(text[k]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

bool is_high(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Walks the string literal whose opening quote is text[begin] and calls on_lone(index) for every
// escape of half a surrogate pair. Answers the index of the closing quote (text.size() when the
// literal is not closed).
template <class OnLone>
std::size_t walk_string(std::string_view text, std::size_t begin, OnLone&& on_lone) {
  std::size_t i = begin + 1;
  while (i < text.size() && text[i] != '"') {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    int unit = escaped_unit(text, i);
    if (unit < 0) {
      i += 2;  // a one-character escape (or a broken one, which the parser reports)
    } else if (is_high(unit) && is_low(escaped_unit(text, i + 6))) {
      i += 12;
    } else {
      if (is_high(unit) || is_low(unit)) on_lone(i);
      i += 6;
    }
  }
  return i;
}

// The value of a string literal whose unpaired surrogate escapes are read as U+FFFD.
std::string decode_literal(std::string literal) {
  std::vector<std::size_t> lone;
  walk_string(literal, 0, [&](std::size_t at) { lone.push_back(at); });
  for (std::size_t at : lone) literal.replace(at + 2, 4, "fffd");
  Json value = Json::parse(literal, nullptr, false);
  return value.is_string() ? value.get<std::string>() : std::string();
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// At most `count` characters from the end (or the start) of UTF-8 text, marked with "…" when cut.
std::string last_characters(const std::string& text, std::size_t count) {
  std::size_t at = text.size();
  for (std::size_t seen = 0; at > 0 && seen < count; ++seen) {
    --at;
    while (at > 0 && is_continuation(text[at])) --at;
  }
  return (at > 0 ? "…" : "") + text.substr(at);
}

std::string first_characters(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
    ++at;
    while (at < text.size() && is_continuation(text[at])) ++at;
  }
  return text.substr(0, at) + (at < text.size() ? "…" : "");
}

// The refusal for a string with half a surrogate pair at literal[at], quoting the text around it.
std::string half_character_text(std::string_view literal, std::size_t at) {
  constexpr std::size_t kAround = 24;
  std::string before = decode_literal(std::string(literal.substr(0, at)) + '"');
  std::string after = decode_literal('"' + std::string(literal.substr(std::min(at + 6, literal.size()))));
  return std::string(messages::kHalfCharacterStart) + last_characters(before, kAround) + "\xEF\xBF\xBD" +
         first_characters(after, kAround) + std::string(messages::kHalfCharacterEnd);
}

// The number literal starting at text[begin]: its end, and whether it lies beyond the range of a
// double (the parser refuses such a number with a text of its own).
std::pair<std::size_t, bool> scan_number(std::string_view text, std::size_t begin) {
  std::size_t end = begin;
  while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos) ++end;
  double value = 0;
  const auto read = std::from_chars(text.data() + begin, text.data() + end, value);
  if (read.ec != std::errc::result_out_of_range) return {end, false};
  // Out of range is either too large or too small (which reads as zero): the decimal exponent
  // of the first significant digit tells them apart.
  long long exponent = 0;
  long long lead = 0;  // position of the first significant digit relative to the decimal point
  bool point = false, significant = false;
  std::size_t at = begin + (text[begin] == '-' ? 1 : 0);
  for (; at < end && text[at] != 'e' && text[at] != 'E'; ++at) {
    if (text[at] == '.') {
      point = true;
    } else if (!significant && text[at] == '0') {
      if (point) --lead;
    } else if (!significant) {
      significant = true;
      if (point) --lead;
    } else if (!point) {
      ++lead;
    }
  }
  if (at < end) {
    ++at;
    const bool negative = at < end && text[at] == '-';
    if (at < end && (text[at] == '-' || text[at] == '+')) ++at;
    for (; at < end && exponent < 100000; ++at) exponent = exponent * 10 + (text[at] - '0');
    if (negative) exponent = -exponent;
  }
  return {end, significant && lead + exponent > 0};
}

}  // namespace

Result<void> check_json_text(std::string_view text, int max_depth) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"': {
        std::size_t begin = i;
        std::optional<std::size_t> lone;
        i = walk_string(text, begin, [&](std::size_t at) {
          if (!lone) lone = at;
        });
        if (lone) {
          std::size_t end = std::min(i + 1, text.size());
          return fail(half_character_text(text.substr(begin, end - begin), *lone - begin));
        }
        break;
      }
      case '[':
      case '{':
        if (++depth > max_depth) return fail(std::string(messages::kJsonTooDeep));
        break;
      case ']':
      case '}':
        --depth;
        break;
      case '-':
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9': {
        auto [end, too_large] = scan_number(text, i);
        if (too_large) {
          return fail(std::string(messages::kNumberTooLargeStart) + first_characters(std::string(text.substr(i, end - i)), 24) +
                      std::string(messages::kNumberTooLargeEnd));
        }
        i = end - 1;
        break;
      }
      default:
        break;
    }
  }
  return {};
}

Result<Json> read_json(std::string_view text, int max_depth) {
  if (auto shape = check_json_text(text, max_depth); !shape) return fail(shape.error());
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return fail(e.what());
  }
}

}  // namespace ledgora
