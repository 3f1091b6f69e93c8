#include "lib/base64.hpp"

#include <gtest/gtest.h>

namespace ledgora {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesTheRfc4648Vectors) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [raw, text] : cases) {
    EXPECT_EQ(base64::encode(bytes_of(raw)), text);
    auto back = base64::decode_strict(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, bytes_of(raw));
  }
}

TEST(Base64, UsesPlusAndSlash) {
  std::vector<std::uint8_t> raw{0xfb, 0xff, 0xbf};
  EXPECT_EQ(base64::encode(raw), "+/+/");
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
  std::vector<std::uint8_t> raw;
  for (int n = 0; n < 300; ++n) {
    auto text = base64::encode(raw);
    EXPECT_EQ(text.size() % 4, 0u);
    auto back = base64::decode_strict(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, raw);
    raw.push_back(static_cast<std::uint8_t>(n * 37 + 11));
  }
}

TEST(Base64, RejectsEverythingButTheOneCanonicalText) {
  const std::string_view bad[] = {
      "Zg",        // padding missing
      "Zg=",       // padding short
      "Zm8",       // padding missing
      "Zh==",      // stray bits in the last character (canonical: Zg==)
      "Zm9=",      // stray bits (canonical: Zm8=)
      "Zm9v-A==",  // URL-safe alphabet is not standard base64
      "Zm9v_A==",
      "Zm 9v",     // white space
      "Zm9v\n",
      "Z=9v",      // padding in the middle
      "====",
      "Zg==Zg==",  // padding before the end
      "Zm9v!",
  };
  for (auto text : bad) EXPECT_FALSE(base64::decode_strict(text)) << text;
}

}  // namespace
}  // namespace ledgora
