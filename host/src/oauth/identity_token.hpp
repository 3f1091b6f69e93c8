// Verifying the identity token that ends an authorization: the provider's discovery document
// names its key set, the token's header names the key, and the token must be RS256-signed by it,
// addressed to our client, issued by the provider, unexpired, and carry the nonce we sent.
//
// The algorithm is pinned to RS256 before any key is looked up, so neither "none" nor an HMAC
// keyed with the public key can pass. Nothing is cached: every verification fetches the
// discovery document and the key set again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "../lib/result.hpp"
#include "services.hpp"

namespace ledgora::oauth {

struct Claims {
  std::string sub;
  std::string email;  // empty when the token has none
  std::string nonce;
  std::uint64_t exp = 0;
};

// Unix time in seconds; tests pass their own.
using Clock = std::function<std::int64_t()>;
std::int64_t system_unix_time();

namespace messages {
inline constexpr std::string_view kDiscoveryUnreachable = "No se pudo consultar la identidad del proveedor.";
inline constexpr std::string_view kNoKeySetAddress = "Falta la clave pública de identidad.";
inline constexpr std::string_view kKeySetAddressInvalid = "Dirección de claves inválida.";
inline constexpr std::string_view kKeySetAddressUntrusted = "El proveedor devolvió una dirección de claves no confiable.";
inline constexpr std::string_view kTokenInvalid = "Token de identidad inválido.";
inline constexpr std::string_view kAlgorithmUnsupported = "Algoritmo de identidad no compatible.";
inline constexpr std::string_view kKeySetUnreachable = "No se pudieron consultar las claves de identidad.";
inline constexpr std::string_view kKeySetInvalid = "Claves públicas inválidas.";
inline constexpr std::string_view kNoKeyId = "El token no identifica una clave de firma.";
inline constexpr std::string_view kKeyNotFound = "No se encontró la clave de firma.";
inline constexpr std::string_view kKeyInvalid = "Clave de firma inválida.";
inline constexpr std::string_view kIssuerUnexpected = "Emisor de identidad inesperado.";
inline constexpr std::string_view kTokenRefused = "No se pudo verificar la identidad, audiencia o vigencia de la sesión.";
inline constexpr std::string_view kIdentityMismatch = "La identidad no corresponde al inicio de sesión solicitado.";
}  // namespace messages

Result<Claims> verify_identity_token(const Endpoints& endpoints, ProviderKind provider, std::string_view token,
                                     std::string_view client_id, std::string_view nonce,
                                     const Clock& now = system_unix_time);

// base64url without padding (RFC 4648 §5), strict: other characters, padding or a length that
// cannot come from whole bytes are refused.
std::optional<std::string> base64url_decode(std::string_view text);
std::string base64url_encode(std::string_view bytes);

}  // namespace ledgora::oauth
