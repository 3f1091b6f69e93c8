// How every answer of OpenAI or Google becomes either a JSON value or one Spanish sentence.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "../lib/result.hpp"

namespace ledgora::oauth {

using Json = nlohmann::json;

struct ServiceAnswer {
  std::uint16_t status = 0;
  std::string body;
};

namespace messages {
inline constexpr std::string_view kServiceAnswerInvalid = "El servicio no devolvió una respuesta válida.";
inline constexpr std::string_view kAccessDenied = "No autorizaste la conexión. Ledgora sigue funcionando sin IA.";
inline constexpr std::string_view kInvalidGrant = "La sesión ya no es válida. Vuelve a conectar tu cuenta.";
inline constexpr std::string_view kUsageUnavailable =
    "Tu plan o espacio de trabajo no permite esta consulta. Revisa la conexión y los límites en ChatGPT.";
inline constexpr std::string_view kUsageLimit =
    "Alcanzaste el límite de uso de tu plan de ChatGPT. Revisa ChatGPT → Configuración → Uso. Tu contabilidad sigue "
    "disponible.";
}  // namespace messages

// The body as JSON when the status is 200–299; otherwise, or when the body is not JSON, a message.
Result<Json> read_service_json(const ServiceAnswer& answer);

// The member `name` of an object when it is a string; nothing otherwise (and for a non-object).
const Json* string_member(const Json& value, std::string_view name);

// The first `count` Unicode scalar values of UTF-8 text.
std::string first_scalars(const std::string& text, std::size_t count);

// The sentence for a refusal: a hint for the known error codes, the status and the code otherwise.
std::string service_error_message(std::uint16_t status, const Json& body);

}  // namespace ledgora::oauth
