// The checks on JSON text that run before anything parses or walks a value: nesting depth and
// strings with half a surrogate pair.
#include "lib/json_text.hpp"

#include <gtest/gtest.h>

#include "lib/canonical_json.hpp"

namespace ledgora {
namespace {

// `levels` arrays or objects inside each other, alternating, around the number 1.
std::string nested(int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += i % 2 ? "[" : "{\"a\":";
    close.insert(0, i % 2 ? "]" : "}");
  }
  return open + "1" + close;
}

std::string half_character(std::string_view around) {
  return std::string(messages::kHalfCharacterStart) + std::string(around) + std::string(messages::kHalfCharacterEnd);
}

TEST(JsonText, RefusesNestingPastTheLimitBeforeParsing) {
  const std::string too_deep(messages::kJsonTooDeep);
  struct Case {
    std::string text;
    int limit;
    bool accepted;
  };
  const Case cases[] = {
      {nested(64), kMaxJsonDepth, true},
      {nested(65), kMaxJsonDepth, false},
      {nested(65), kMaxJsonDepth + 1, true},
      {nested(22000), kMaxJsonDepth, false},
      {std::string(22000, '['), kMaxJsonDepth, false},  // not even JSON: refused all the same
      {"[" + std::string(200, '1') + "]", 1, true},
      // Brackets inside strings, and escaped quotes before them, are text.
      {R"({"a":"[[[[{{{{\"[[[[","b":[1]})", 2, true},
      {R"([[],[],[[]],{}])", 3, true},
  };
  for (const auto& c : cases) {
    auto checked = check_json_text(c.text, c.limit);
    EXPECT_EQ(checked.ok(), c.accepted) << c.text.substr(0, 80);
    if (!c.accepted) {
      EXPECT_EQ(checked.error(), too_deep);
    }
  }
}

TEST(JsonText, RefusesANumberBeyondADoubleInSpanish) {
  auto refusal = [](std::string_view number) {
    return std::string(messages::kNumberTooLargeStart) + std::string(number) + std::string(messages::kNumberTooLargeEnd);
  };
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"n":1e400})", refusal("1e400")},
      {R"([-2.5E+309])", refusal("-2.5E+309")},
      {"[" + std::string(400, '9') + "]", refusal(std::string(24, '9') + "…")},
      {R"([0.000001e315])", refusal("0.000001e315")},
      {R"([1.7e308, -1.7e308, 18446744073709551615, 1e-400, 0.0e999, 0e99999999999])", ""},  // in range, or tiny
      {R"({"n":"1e400"})", ""},  // text, not a number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    auto checked = check_json_text(c.text, kMaxJsonDepth);
    if (c.error.empty()) {
      EXPECT_TRUE(checked.ok()) << checked.error();
      EXPECT_TRUE(read_json(c.text).ok());
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), c.error);
      EXPECT_EQ(read_json(c.text).error(), c.error);
    }
  }
}

TEST(JsonText, RefusesHalfASurrogatePairAndQuotesTheTextAroundIt) {
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"nombre":"Café \ud83d"})", half_character("Café \uFFFD")},
      {R"({"nombre":"\ude00 al inicio"})", half_character("\uFFFD al inicio")},
      {R"(["pareja al revés \ude00\ud83d"])", half_character("pareja al revés \uFFFD\uFFFD")},
      {R"(["\ud83dx"])", half_character("\uFFFDx")},
      // The name of a member is text too.
      {R"({"clave \udbff":1})", half_character("clave \uFFFD")},
      // Whole pairs, in either case of hexadecimal digits, and an escaped backslash before "u".
      {R"(["\ud83d\ude00 \uD83D\uDE00 \u00e1", "\\ud83d"])", ""},
      // Long texts are cut around the broken character.
      {"[\"" + std::string(40, 'a') + R"(\ud83d)" + std::string(40, 'b') + "\"]",
       half_character("…" + std::string(24, 'a') + "\uFFFD" + std::string(24, 'b') + "…")},
  };
  for (const auto& c : cases) {
    auto checked = check_json_text(c.text, kMaxJsonDepth);
    if (c.error.empty()) {
      EXPECT_TRUE(checked.ok()) << c.text << ": " << checked.error();
    } else {
      ASSERT_FALSE(checked.ok()) << c.text;
      EXPECT_EQ(checked.error(), c.error);
    }
  }
}

TEST(JsonText, ReadJsonLeavesTheSyntaxToTheParser) {
  auto value = read_json(R"({"b":[1,{"c":"ñ"}],"a":null})");
  ASSERT_TRUE(value.ok()) << value.error();
  EXPECT_EQ((*value)["b"][1]["c"], "ñ");
  auto broken = read_json(R"({"a":)");
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find("parse error"), std::string::npos) << broken.error();
  EXPECT_EQ(read_json(nested(65)).error(), messages::kJsonTooDeep);
}

TEST(JsonText, TheStoresWriterStopsAtTheSameDepthWithoutRecursingFurther) {
  // nlohmann reads without recursion, so a value of any depth can exist in memory; writing it must
  // stop at the limit instead of walking all the way down.
  for (int levels : {64, 65, 22000}) {
    Json value = Json::parse(nested(levels));
    auto written = to_canonical_json(value);
    if (levels <= kMaxJsonDepth) {
      ASSERT_TRUE(written.ok()) << written.error();
      EXPECT_EQ(*written, nested(levels));
    } else {
      ASSERT_FALSE(written.ok()) << levels;
      EXPECT_EQ(written.error(), messages::kJsonTooDeep);
    }
  }
}

}  // namespace
}  // namespace ledgora
