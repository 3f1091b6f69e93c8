// Connected accounts as `credential` records of the encrypted store, with a `settings` pointer per
// provider naming the active one; refreshing an access token before it expires; and the ChatGPT
// disconnect, which revokes the refresh token at the provider and wipes the tokens here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "../lib/account_lock.hpp"
#include "../lib/record_store.hpp"
#include "../lib/result.hpp"
#include "identity_token.hpp"
#include "services.hpp"

namespace ledgora::oauth {

struct Credential {
  std::string clientId;
  std::string subject;
  std::string email;
  std::string accessToken;
  std::string refreshToken;
  std::string idToken;
  std::uint64_t expiresAt = 0;
  std::string scopes;
  std::string clientSecret;
  std::string model;

  bool operator==(const Credential&) const = default;
};

// The `settings` record that remembers the client registered for this installation by a ChatGPT
// connection that the user confirmed but that did not finish.
inline constexpr std::string_view kPendingRegistrationRecord = "pending-openai-registration";

namespace messages {
inline constexpr std::string_view kConnectionDamaged = "La conexión guardada está dañada; vuelve a iniciar sesión.";
inline constexpr std::string_view kAuthorizationExpired = "Vuelve a conectar tu cuenta; su autorización ha vencido.";
inline constexpr std::string_view kRefreshUnreachable = "No se pudo renovar la sesión. Revisa tu conexión.";
inline constexpr std::string_view kNoRenewedSession = "No se recibió una sesión renovada.";
inline constexpr std::string_view kRevocationUnconfirmed =
    "Sesión eliminada de este equipo. No se pudo confirmar la revocación remota; puedes desconectar Ledgora en ChatGPT "
    "→ Configuración → Uso.";
}  // namespace messages

Json credential_json(const Credential& credential);
// Nothing when a required member is missing or a member has the wrong type.
std::optional<Credential> credential_from_json(const Json& value);

// The id of a credential record: provider key, ":", client id, ":", subject.
std::string credential_id(ProviderKind provider, const Credential& credential);

// The token's expiry: now plus `expires_in` when it is a non-negative whole number written
// without fraction or exponent, else plus an hour.
std::uint64_t expiry_from(const Json& answer, std::int64_t now);

Result<std::optional<Credential>> load_connection(RecordStore& store, ProviderKind provider);
Result<void> save_connection(RecordStore& store, ProviderKind provider, const Credential& credential);

// A credential whose access token is usable for at least another minute: unchanged, or renewed
// with its refresh token and saved. A refresh token the provider no longer honours is wiped here
// too, so that the account shows as disconnected rather than failing the same way on every call.
Result<Credential> refresh_connection(RecordStore& store, const Endpoints& endpoints, ProviderKind provider,
                                      Credential credential, const Clock& now = system_unix_time);

// The command `chatgpt_disconnect`: holds `lock` to its end. It also forgets a pending client
// registration, so that a client that another party slipped in cannot outlive a disconnect. `pause` waits between revocation
// attempts (tests pass their own).
using Pause = std::function<void(std::chrono::milliseconds)>;
void real_pause(std::chrono::milliseconds duration);
Result<void> disconnect_chatgpt(RecordStore& store, AccountLock& lock, const Endpoints& endpoints,
                                const Pause& pause = real_pause);

}  // namespace ledgora::oauth
