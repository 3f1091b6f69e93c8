// Links the page asks the desktop to open: parsed by the URL rules browsers follow, and only web
// and e-mail links are handed on, exactly as the page wrote them.
#pragma once

#include <string>
#include <string_view>

#include "result.hpp"

namespace ledgora {

namespace messages {
inline constexpr std::string_view kLinkInvalid = "Enlace inválido.";
inline constexpr std::string_view kLinkNotAllowed = "Tipo de enlace no permitido.";
}  // namespace messages

// The scheme of `url`, lower-cased, when `url` parses as an absolute URL; "Enlace inválido."
// otherwise. Hosts of the special schemes (http, https, ws, wss, ftp) are checked as a browser
// checks them: non-empty, no forbidden characters, a valid port, a valid IPv4 or IPv6 address.
Result<std::string> parse_url_scheme(std::string_view url);

// Nothing when the link may be opened; otherwise the refusal text.
Result<void> check_external_link(std::string_view url);

}  // namespace ledgora
