/*
 * Checks to_canonical_json, which turns a Json value into one byte string per value. Object
 * members are sorted by name in byte order, nothing is padded, arrays keep their order, each
 * number has a single written form, strings are escaped as JSON.stringify escapes them, and text
 * that is not UTF-8 is refused. canon unwraps the Result so each test can compare plain strings;
 * canon_text parses text first.
 */
#include "lib/canonical_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace ledgora {
namespace {

// On an error, the failure is recorded and an empty string returned, so the comparison that
// follows also fails instead of reading a failed Result.
std::string canon(const Json& v) {
  auto r = to_canonical_json(v);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? *r : "";
}

std::string canon_text(std::string_view text) { return canon(Json::parse(text)); }

TEST(CanonicalJson, SortsMembersByNameInByteOrderAtEveryDepth) {
  // In byte order, digits come before upper case, then '_', then lower case, then the two-byte
  // 'á'. "10" comes before "9" because '1' is less than '9'.
  EXPECT_EQ(canon_text(R"({"b":1,"a":{"z":true,"y":null},"B":[{"d":1,"c":2}],"á":0,"_":0,"10":0,"9":0})"),
            R"({"10":0,"9":0,"B":[{"c":2,"d":1}],"_":0,"a":{"y":null,"z":true},"b":1,"á":0})");
}

TEST(CanonicalJson, IsCompactAndKeepsArrayOrder) {
  EXPECT_EQ(canon_text("  {  \"a\" : [ 3 , 1 , 2 ] ,\n \"b\" : \"x y\" }  "), R"({"a":[3,1,2],"b":"x y"})");
  EXPECT_EQ(canon_text("[]"), "[]");
  EXPECT_EQ(canon_text("{}"), "{}");
}

TEST(CanonicalJson, WritesNumbersInTheirOneForm) {
  // Integers stay integers when they were written without fraction or exponent and fit 64 bits;
  // everything else is a double written with the fewest digits that read back to it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0", "0"},
      {"1", "1"},
      {"-5", "-5"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "18446744073709552000.0"},  // past 64 bits: a double
      {"1.0", "1.0"},
      {"1e2", "100.0"},
      {"2.50", "2.5"},
      {"0.1", "0.1"},
      {"-0.0", "-0.0"},
      {"123.456", "123.456"},
      {"0.000001", "0.000001"},
      {"1e-7", "1e-7"},
      {"1.5e-7", "1.5e-7"},
      {"1e21", "1e+21"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
      {"5e-324", "5e-324"},
      {"0.30000000000000004", "0.30000000000000004"},
      {"100000000000000000000", "100000000000000000000.0"},  // 1e20 is past 64 bits: a double
  };
  // An exponent makes a double even when the value is whole: "1e2" becomes 100.0, not 100.
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(canon_text(in), out) << in;
  }
}

TEST(CanonicalJson, DoublesReadBackBitForBitAndStayDoubles) {
  std::mt19937_64 rng(20260108);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Random bit patterns cover subnormals and both zeros; NaN and the infinities are skipped
    // because JSON has no text for them.
    if (!std::isfinite(d)) continue;
    std::string text = canon(Json(d));
    Json back = Json::parse(text);
    // The value must read back as a floating-point number, so a whole double such as 2.0 keeps its
    // fraction.
    ASSERT_TRUE(back.is_number_float()) << text;
    double r = back.get<double>();
    ASSERT_EQ(std::memcmp(&r, &d, sizeof d), 0) << text;
  }
}

TEST(CanonicalJson, EscapesStringsLikeJsonStringify) {
  EXPECT_EQ(canon(Json("comillas \" barra \\ / línea\nretorno\rtab\tbs\bff\f ctl\x01\x1f fin")),
            R"("comillas \" barra \\ / línea\nretorno\rtab\tbs\bff\f ctl\u0001\u001f fin")");
  EXPECT_EQ(canon(Json("ñ € 😀")), "\"ñ € 😀\"");
}

TEST(CanonicalJson, RefusesTextThatIsNotUtf8) {
  EXPECT_FALSE(to_canonical_json(Json(std::string("\xff"))).ok());
  EXPECT_FALSE(to_canonical_json(Json::object({{std::string("\xc3"), 1}})).ok());
  EXPECT_FALSE(to_canonical_json(Json(std::string("\xed\xa0\x80"))).ok());  // a surrogate
}

TEST(CanonicalJson, SameValueSameBytesWhateverTheInputOrder) {
  Json a = Json::parse(R"({"id":"p1","schemaVersion":1,"jurisdiction":"MX","items":[{"b":2,"a":1}]})");
  Json b = Json::parse(R"({"items":[{"a":1,"b":2}],"jurisdiction":"MX","schemaVersion":1,"id":"p1"})");
  EXPECT_EQ(canon(a), canon(b));
  EXPECT_EQ(Json::parse(canon(a)), a);
}

}  // namespace
}  // namespace ledgora
