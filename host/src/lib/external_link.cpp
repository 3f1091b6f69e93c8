/*
 * Decides whether a link may be opened. parse_url_scheme trims the text, reads the scheme and, for
 * http, https, ws, wss and ftp, sends the rest to check_special_authority. That function splits
 * off the credentials and the port, checks a bracketed IPv6 host, and validates a domain after
 * percent-decoding it, converting non-ASCII text through platform::domain_to_ascii and testing
 * numeric-looking hosts as IPv4. Every parse failure gives kLinkInvalid; check_external_link then
 * refuses any scheme other than http, https and mailto with kLinkNotAllowed.
 */
#include "external_link.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "../platform/desktop.hpp"

namespace ledgora {
namespace {

// ASCII-only tests that ignore the locale, so URL bytes outside ASCII never count as letters or
// digits.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

Failure invalid() { return fail(std::string(messages::kLinkInvalid)); }

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes one byte per valid escape, so "%41" becomes "A". A malformed escape such as "%zz", or a
// "%" with fewer than two characters after it, is kept as written.
std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Covers controls, space, DEL and the listed punctuation; it is applied after decoding and
// lower-casing.
bool forbidden_domain_char(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  return std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// One part of an IPv4 address: decimal, 0x hexadecimal or 0 octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && lower(part[1]) == 'x') {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    int d = hex_value(c);
    if (d < 0 || d >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(d);
    if (value > (1ull << 40)) value = (1ull << 40);  // large enough to fail the range check
  }
  return value;
}

// Empty parts are kept, so "a..b." gives "a", "", "b", "". There is always at least one part,
// which makes back() on the result well defined.
std::vector<std::string_view> split_dots(std::string_view host) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = host.find('.', start);
    parts.push_back(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// The host "ends in a number": then it must be a valid IPv4 address.
bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  // One trailing dot is ignored, so "1.2.3.4." is judged by "4".
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  // A last part in hexadecimal also counts, so "example.0x1f" must then pass valid_ipv4, which it
  // fails.
  return ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' && lower(last[1]) == 'x';
}

bool valid_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return false;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return false;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return false;
  return numbers.back() < (1ull << (8 * (5 - numbers.size())));
}

// An IPv4 tail counts as two groups and must come last, after at most six groups. With "::" fewer
// than eight groups are needed, otherwise exactly eight: "::1" and "1::" pass, "1:" fails.
bool valid_ipv6(std::string_view text) {
  // Hex groups separated by ':', at most one "::", an optional dotted IPv4 tail.
  if (text.empty()) return false;
  int groups = 0;
  bool compressed = false;
  std::size_t i = 0;
  if (text.substr(0, 2) == "::") {
    compressed = true;
    i = 2;
  } else if (text[0] == ':') {
    return false;
  }
  while (i < text.size()) {
    std::size_t end = text.find(':', i);
    std::string_view group = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    if (group.find('.') != std::string_view::npos) {
      if (end != std::string_view::npos || groups > 6) return false;
      auto parts = split_dots(group);
      if (parts.size() != 4) return false;
      for (auto p : parts) {
        // The dotted tail is stricter than valid_ipv4: decimal only, no leading zeros, each part
        // at most 255.
        if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), is_digit) || (p.size() > 1 && p[0] == '0') ||
            std::stoi(std::string(p)) > 255)
          return false;
      }
      groups += 2;
      break;
    }
    if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), [](char c) { return hex_value(c) >= 0; }))
      return false;
    ++groups;
    if (end == std::string_view::npos) break;
    if (end + 1 < text.size() && text[end + 1] == ':') {
      if (compressed) return false;
      compressed = true;
      i = end + 2;
    } else {
      if (end + 1 == text.size()) return false;
      i = end + 1;
    }
  }
  return compressed ? groups < 8 : groups == 8;
}

// `rest` is what follows the scheme's colon. Any run of slashes or backslashes is skipped, so
// "http:example.com" and "http:\\example.com" reach the same host.
Result<void> check_special_authority(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] == '/' || rest[i] == '\\')) ++i;
  std::string_view authority = rest.substr(i);
  authority = authority.substr(0, authority.find_first_of("/\\?#"));
  // The last "@" ends the credentials, so in "a@b@host" the host is "host".
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
    if (authority.empty()) return invalid();  // credentials without a host
  }
  std::string_view host = authority;
  std::string_view port;
  // A bracketed host may be followed only by ":port", as in "[::1]:8080".
  if (!host.empty() && host[0] == '[') {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return invalid();
    if (!valid_ipv6(host.substr(1, close - 1))) return invalid();
    std::string_view after = host.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return invalid();
      port = after.substr(1);
    }
    // The IPv6 literal needs none of the domain checks; the check at 403 returns before them.
    host = {};
  } else {
    std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (host.empty()) return invalid();
  }
  if (!port.empty()) {
    if (!std::all_of(port.begin(), port.end(), is_digit)) return invalid();
    // Leading zeros are ignored, so "00080" passes as 80 and "65536" fails. A port made only of
    // zeros, or an empty one after the colon, passes.
    std::size_t digits = port.find_first_not_of('0');
    if (digits != std::string_view::npos && (port.size() - digits > 5 || std::stoul(std::string(port.substr(digits))) > 65535))
      return invalid();
  }
  if (authority[0] == '[') return {};

  // The host is percent-decoded before it is judged, so "ex%41mple.com" is checked as
  // "example.com" after lower-casing.
  std::string domain = percent_decode(host);
  bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    // Non-ASCII domains are left to the platform's conversion; if it fails, the link is invalid.
    auto converted = platform::domain_to_ascii(domain);
    if (!converted) return invalid();
    domain = *converted;
  }
  std::transform(domain.begin(), domain.end(), domain.begin(), lower);
  if (domain.empty()) return invalid();
  for (unsigned char c : domain)
    if (forbidden_domain_char(c)) return invalid();
  // A host such as "example.123" ends in a number and so must be a whole IPv4 address, which it is
  // not.
  if (ends_in_number(domain) && !valid_ipv4(domain)) return invalid();
  return {};
}

}  // namespace

Result<std::string> parse_url_scheme(std::string_view url) {
  // Leading and trailing C0 controls and spaces are ignored, tabs and newlines anywhere.
  while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) url.remove_prefix(1);
  while (!url.empty() && static_cast<unsigned char>(url.back()) <= 0x20) url.remove_suffix(1);
  std::string text;
  for (char c : url)
    if (c != '\t' && c != '\n' && c != '\r') text += c;

  if (text.empty() || !is_alpha(text[0])) return invalid();
  std::size_t i = 1;
  while (i < text.size() && (is_alpha(text[i]) || is_digit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.')) ++i;
  if (i >= text.size() || text[i] != ':') return invalid();  // no scheme, and no base to resolve against
  std::string scheme = text.substr(0, i);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), lower);
  // Only the special schemes have their remainder checked, so anything after "mailto:" is not
  // looked at.
  if (is_special(scheme))
    if (auto host = check_special_authority(std::string_view(text).substr(i + 1)); !host) return fail(host.error());
  return scheme;
}

Result<void> check_external_link(std::string_view url) {
  auto scheme = parse_url_scheme(url);
  if (!scheme) return fail(scheme.error());
  // A parse failure keeps its own text, so only a well-formed link can give the "not allowed"
  // refusal.
  if (*scheme != "http" && *scheme != "https" && *scheme != "mailto") return fail(std::string(messages::kLinkNotAllowed));
  return {};
}

}  // namespace ledgora
