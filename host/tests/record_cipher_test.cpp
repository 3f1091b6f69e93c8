/*
 * Checks the record cipher against OpenSSL directly, with a fixed key. One test rebuilds the
 * AES-GCM counter stream for the first data block and runs an independent GCM decryption, which
 * pins the layout to nonce, then ciphertext, then a 16-byte tag. The others check that each seal
 * draws a new nonce, and that a payload opens only under its own associated data and key. They
 * also check that a 28-byte payload is the shortest accepted and that every single-bit change is
 * rejected with the verification message.
 */
#include "lib/record_cipher.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <set>

namespace ledgora {
namespace {

std::array<std::uint8_t, 32> test_key_bytes() {
  std::array<std::uint8_t, 32> k{};
  // Gives the bytes 3, 10, 17 … 220, which all fit in a byte (31·7+3 = 220).
  for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return k;
}

// AES-256 of one block, to rebuild the GCM counter stream by hand.
std::array<std::uint8_t, 16> aes_block(const std::array<std::uint8_t, 32>& key, const std::array<std::uint8_t, 16>& in) {
  std::array<std::uint8_t, 16> out{};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  EVP_EncryptInit_ex2(ctx, EVP_aes_256_ecb(), key.data(), nullptr, nullptr);
  // With padding off, one update on 16 bytes writes exactly one block, so out is complete without
  // a final call.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), 16);
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

TEST(RecordCipher, PayloadIsNonceThenCiphertextThenTag) {
  auto raw = test_key_bytes();
  MasterKey key(raw);
  const std::string plaintext = R"({"id":"a","nombre":"Comercial Omega"})";
  auto payload = seal_record(key, "project:a", plaintext);
  ASSERT_TRUE(payload.ok());
  // 12 bytes of nonce plus 16 bytes of tag, with the ciphertext exactly as long as the plaintext,
  // so nothing is padded.
  ASSERT_EQ(payload->size(), 12 + plaintext.size() + 16);

  // Counter blocks start from nonce ‖ 00000001; the first masks the tag, data starts at 2.
  std::array<std::uint8_t, 16> counter{};
  std::copy_n(payload->begin(), 12, counter.begin());
  counter[15] = 2;
  auto stream = aes_block(raw, counter);
  // The plaintext is longer than 16 bytes, so the whole first block of ciphertext is checked.
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ((*payload)[12 + i], static_cast<std::uint8_t>(plaintext[i] ^ stream[i])) << i;

  // An independent GCM decryption with the tag taken from the last 16 bytes.
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // The first 12 payload bytes serve as the IV; 12 is GCM's default IV length, so no length needs
  // to be set.
  ASSERT_EQ(EVP_DecryptInit_ex2(ctx, EVP_aes_256_gcm(), raw.data(), payload->data(), nullptr), 1);
  int n = 0;
  std::string aad = "project:a";
  // A null output buffer makes this update feed the associated data only.
  EVP_DecryptUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(aad.data()), static_cast<int>(aad.size()));
  std::string out(plaintext.size(), '\0');
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n, payload->data() + 12,
                    static_cast<int>(plaintext.size()));
  // The tag must be set before the final call, which returns 1 only if it matches.
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, payload->data() + payload->size() - 16);
  EXPECT_EQ(EVP_DecryptFinal_ex(ctx, nullptr, &n), 1);
  EVP_CIPHER_CTX_free(ctx);
  EXPECT_EQ(out, plaintext);
}

TEST(RecordCipher, EveryWriteDrawsAFreshNonce) {
  MasterKey key(test_key_bytes());
  std::set<std::vector<std::uint8_t>> nonces;
  for (int i = 0; i < 200; ++i) {
    auto payload = seal_record(key, "project:a", "{}");
    ASSERT_TRUE(payload.ok());
    nonces.emplace(payload->begin(), payload->begin() + 12);
  }
  // 200 seals of the same record and text would collapse to fewer distinct nonces if the nonce
  // depended only on those inputs.
  EXPECT_EQ(nonces.size(), 200u);
}

TEST(RecordCipher, OpensOnlyUnderItsOwnAssociatedData) {
  MasterKey key(test_key_bytes());
  auto payload = seal_record(key, associated_data("project", "a"), "{}");
  ASSERT_TRUE(payload.ok());
  EXPECT_TRUE(open_record(key, "project:a", *payload).ok());
  // Near misses include another id, another kind, a trailing space, an empty id and the empty
  // string. Each gives the same message as a tampered payload.
  for (std::string other : {"project:b", "credential:a", "project:a ", "project:", ""}) {
    auto opened = open_record(key, other, *payload);
    ASSERT_FALSE(opened.ok()) << other;
    EXPECT_EQ(opened.error(), messages::kVerifyFailed);
  }
}

TEST(RecordCipher, EmptyPlaintextGivesTheShortest28BytePayload) {
  MasterKey key(test_key_bytes());
  auto payload = seal_record(key, "settings:x", "");
  ASSERT_TRUE(payload.ok());
  // 12 + 0 + 16 = 28.
  EXPECT_EQ(payload->size(), 28u);
  auto opened = open_record(key, "settings:x", *payload);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(*opened, "");
  auto cut = std::span<const std::uint8_t>(*payload).first(27);
  auto short_open = open_record(key, "settings:x", cut);
  ASSERT_FALSE(short_open.ok());
  // One byte short is refused with its own "incomplete" message, which sets truncation apart from
  // a failed verification.
  EXPECT_EQ(short_open.error(), "Registro cifrado incompleto.");
}

TEST(RecordCipher, AnyFlippedBitIsCaught) {
  MasterKey key(test_key_bytes());
  auto payload = seal_record(key, "project:a", R"({"a":1})");
  ASSERT_TRUE(payload.ok());
  // The 7-byte text gives a 35-byte payload, so 280 variants cover each bit of the nonce, the
  // ciphertext and the tag.
  for (std::size_t byte = 0; byte < payload->size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      auto bad = *payload;
      bad[byte] ^= static_cast<std::uint8_t>(1 << bit);
      auto opened = open_record(key, "project:a", bad);
      ASSERT_FALSE(opened.ok()) << byte << ":" << bit;
      EXPECT_EQ(opened.error(), messages::kVerifyFailed);
    }
  }
}

TEST(RecordCipher, AnotherKeyCannotOpen) {
  MasterKey key(test_key_bytes());
  auto other_bytes = test_key_bytes();
  // The two keys differ only in the lowest bit of the first byte (3 becomes 2).
  other_bytes[0] ^= 1;
  MasterKey other(other_bytes);
  auto payload = seal_record(key, "project:a", "{}");
  ASSERT_TRUE(payload.ok());
  // Only the refusal is checked here, not its message.
  EXPECT_FALSE(open_record(other, "project:a", *payload).ok());
}

}  // namespace
}  // namespace ledgora
