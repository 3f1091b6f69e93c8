/*
 * Encrypts and decrypts single records with AES-256-GCM through OpenSSL's EVP interface, binding
 * each record to associated data built from its kind and id. seal_record draws a random nonce into
 * the front of the output buffer, writes the ciphertext after it and the tag at the end.
 * open_record splits a payload the same way and returns plaintext only when EVP_DecryptFinal_ex
 * accepts the tag. Both feed the associated data before any text, in pieces of at most kChunk
 * bytes so each length fits EVP's int parameters.
 */
#include "record_cipher.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "../platform/random.hpp"

namespace ledgora {
namespace {

// GCM's own bound on plaintext and associated data.
constexpr std::uint64_t kGcmLimit = std::uint64_t{1} << 36;
// EVP takes int lengths; feed longer inputs in pieces.
constexpr std::size_t kChunk = std::size_t{1} << 30;

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

bool feed_aad(EVP_CIPHER_CTX* ctx, std::string_view aad, bool encrypt) {
  for (std::size_t off = 0; off < aad.size(); off += kChunk) {
    // Each piece is at most 2^30 bytes, so the cast to int cannot overflow; a 2^31+5 byte input
    // goes as 2^30, 2^30, then 5.
    int n = static_cast<int>(std::min(kChunk, aad.size() - off));
    int unused = 0;
    auto* in = reinterpret_cast<const unsigned char*>(aad.data() + off);
    // A null output buffer makes the update take these bytes as associated data rather than text.
    if ((encrypt ? EVP_EncryptUpdate(ctx, nullptr, &unused, in, n) : EVP_DecryptUpdate(ctx, nullptr, &unused, in, n)) != 1)
      return false;
  }
  return true;
}

}  // namespace

MasterKey::MasterKey(std::span<const std::uint8_t, kMasterKeySize> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

MasterKey::~MasterKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

std::string associated_data(std::string_view kind, std::string_view id) {
  std::string aad;
  aad.reserve(kind.size() + 1 + id.size());
  // Kind and id are joined by a colon: ("project", "a1") gives "project:a1".
  aad.append(kind).append(":").append(id);
  return aad;
}

Result<std::vector<std::uint8_t>> seal_record(const MasterKey& key, std::string_view aad, std::string_view plaintext) {
  const Failure failed{std::string(messages::kEncryptFailed)};
  if (plaintext.size() > kGcmLimit || aad.size() > kGcmLimit) return failed;

  std::vector<std::uint8_t> payload(kNonceSize + plaintext.size() + kTagSize);
  // The first kNonceSize bytes of payload are the nonce; the init call below reads them from there
  // as the IV.
  if (!platform::fill_random(std::span(payload.data(), kNonceSize))) return failed;

  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key.data(), payload.data(), nullptr) != 1) return failed;
  if (!feed_aad(ctx.get(), aad, true)) return failed;

  std::uint8_t* out = payload.data() + kNonceSize;
  for (std::size_t off = 0; off < plaintext.size(); off += kChunk) {
    int n = static_cast<int>(std::min(kChunk, plaintext.size() - off));
    int written = 0;
    // GCM emits as many bytes as it takes, so any other count fails the seal.
    if (EVP_EncryptUpdate(ctx.get(), out + off, &written,
                          reinterpret_cast<const unsigned char*>(plaintext.data() + off), n) != 1 ||
        written != n)
      return failed;
  }
  int final_len = 0;
  // Final must add no bytes; the tag then fills the last kTagSize bytes reserved at allocation.
  if (EVP_EncryptFinal_ex(ctx.get(), out + plaintext.size(), &final_len) != 1 || final_len != 0) return failed;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), out + plaintext.size()) != 1)
    return failed;
  return payload;
}

Result<std::string> open_record(const MasterKey& key, std::string_view aad, std::span<const std::uint8_t> payload) {
  if (payload.size() < kMinPayloadSize) return fail(std::string(messages::kPayloadTooShort));
  const Failure unverified{std::string(messages::kVerifyFailed)};

  auto nonce = payload.first(kNonceSize);
  // A 40-byte payload gives 40 - 28 = 12 bytes of ciphertext starting at offset 12; a 28-byte
  // payload gives an empty ciphertext.
  auto ciphertext = payload.subspan(kNonceSize, payload.size() - kMinPayloadSize);
  auto tag = payload.last(kTagSize);

  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), nullptr) != 1) return unverified;
  if (!feed_aad(ctx.get(), aad, false)) return unverified;

  // Plaintext is written before the tag is checked, which is why a failed check wipes it below.
  std::string plaintext(ciphertext.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(plaintext.data());
  for (std::size_t off = 0; off < ciphertext.size(); off += kChunk) {
    int n = static_cast<int>(std::min(kChunk, ciphertext.size() - off));
    int written = 0;
    if (EVP_DecryptUpdate(ctx.get(), out + off, &written, ciphertext.data() + off, n) != 1 || written != n)
      return unverified;
  }
  // The expected tag has to be set after all text and before the final call.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          const_cast<std::uint8_t*>(tag.data())) != 1)
    return unverified;
  // OpenSSL recomputes the tag and compares it with CRYPTO_memcmp (constant time).
  int final_len = 0;
  if (EVP_DecryptFinal_ex(ctx.get(), out + ciphertext.size(), &final_len) != 1) {
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    return unverified;
  }
  return plaintext;
}

}  // namespace ledgora
