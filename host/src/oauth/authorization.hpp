// Connecting an account: the OAuth 2.0 authorization-code grant with PKCE (RFC 7636, S256) and
// OpenID Connect, through the user's default browser and a one-shot listener on the IPv4 loopback
// interface (RFC 8252). Runs on the calling worker thread; the caller holds `lock` throughout and
// stores the resulting credential itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "../lib/record_store.hpp"
#include "../lib/result.hpp"
#include "connections.hpp"
#include "identity_token.hpp"
#include "loopback_listener.hpp"
#include "services.hpp"

namespace ledgora::oauth {

struct GoogleClient {
  std::string id;
  std::string secret;  // may be empty
};

struct AuthorizationInput {
  std::optional<GoogleClient> google;   // present: Google with this client; absent: OpenAI
  std::optional<Credential> existing;   // OpenAI only: the connection being renewed, or a bare record
  RecordStore* store = nullptr;         // for OpenAI's settings records
};

// What the flow needs from around it; the program passes the real providers, the desktop's
// default handler and the system clock.
struct AuthorizationServices {
  Endpoints endpoints;
  std::function<Result<void>(const std::string& url)> open_browser;
  Clock now = system_unix_time;
  ListenerTimings timings;
};

namespace messages {
inline constexpr std::string_view kBrowserUnavailable = "No se pudo abrir el navegador para autorizar la cuenta.";
inline constexpr std::string_view kAuthorizationDeclined =
    "Autorización cancelada o rechazada. La app sigue funcionando sin esta conexión.";
inline constexpr std::string_view kNoClientRegistration = "La autorización no devolvió un registro de cliente válido.";
inline constexpr std::string_view kClientChanged = "La autorización cambió de registro de cuenta inesperadamente.";
inline constexpr std::string_view kTokenExchangeFailed = "No se pudo completar la conexión con el proveedor.";
inline constexpr std::string_view kNoIdentityToken = "El proveedor no entregó una identidad verificable.";
inline constexpr std::string_view kOtherAccount =
    "Se seleccionó una cuenta distinta a la conexión guardada. Desconecta y agrega esa cuenta por separado.";
inline constexpr std::string_view kNoChatgptScope =
    "La cuenta no autorizó usar su plan de ChatGPT. Revisa la elegibilidad y los permisos de la conexión.";
inline constexpr std::string_view kNoDriveScope =
    "Google no autorizó crear archivos. Vuelve a conectar y revisa los permisos solicitados.";
inline constexpr std::string_view kNoAccessToken = "Falta la autorización para consultar el servicio.";
}  // namespace messages

inline constexpr std::string_view kPlaceholderClient = "dynamic_agent_client";
inline constexpr std::string_view kOpenaiScopes = "openid profile email offline_access resource.invoke chatgpt.tokens.use.direct";
// The scope that lets the connection use the user's ChatGPT plan.
inline constexpr std::string_view kPlanScope = "chatgpt.tokens.use.direct";

// Whether a space-separated scope list holds `wanted`.
bool has_scope(const std::string& scopes, std::string_view wanted);

Result<Credential> run_authorization(const AuthorizationInput& input, const AuthorizationServices& services);

// 32 random bytes in base64url without padding: 43 characters (state, nonce, code verifier).
Result<std::string> random_token();
// base64url without padding of SHA-256 of the verifier (RFC 7636 §4.2, S256).
std::string code_challenge(std::string_view verifier);

}  // namespace ledgora::oauth
