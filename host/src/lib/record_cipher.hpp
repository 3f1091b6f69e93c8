// AES-256-GCM sealing of one stored record: payload = nonce (12) ‖ ciphertext (n) ‖ tag (16),
// with the associated data "kind:id" so that a payload only opens in the row it was written for.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace ledgora {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kMinPayloadSize = kNonceSize + kTagSize;
inline constexpr std::size_t kMasterKeySize = 32;

// The 32-byte master key; wiped when it goes away.
class MasterKey {
 public:
  explicit MasterKey(std::span<const std::uint8_t, kMasterKeySize> bytes);
  MasterKey(const MasterKey&) = delete;
  MasterKey& operator=(const MasterKey&) = delete;
  ~MasterKey();
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, kMasterKeySize> bytes_;
};

std::string associated_data(std::string_view kind, std::string_view id);

// Encrypts under a fresh random nonce.
Result<std::vector<std::uint8_t>> seal_record(const MasterKey& key, std::string_view aad, std::string_view plaintext);
// Checks the tag (in constant time) and decrypts.
Result<std::string> open_record(const MasterKey& key, std::string_view aad, std::span<const std::uint8_t> payload);

namespace messages {
inline constexpr std::string_view kEncryptFailed = "No se pudo cifrar la información.";
inline constexpr std::string_view kPayloadTooShort = "Registro cifrado incompleto.";
inline constexpr std::string_view kVerifyFailed =
    "No se pudo verificar el registro cifrado. Conserva la base antes de restablecer el almacén seguro.";
}  // namespace messages

}  // namespace ledgora
