// A new spreadsheet in the user's own Google account, made from sheets the page has already
// converted; the account is connected with the user's own desktop OAuth client when needed.
#pragma once

#include <string>
#include <string_view>

#include "../lib/account_lock.hpp"
#include "../lib/record_store.hpp"
#include "../lib/result.hpp"
#include "chatgpt.hpp"

namespace ledgora::oauth {

namespace messages {
inline constexpr std::string_view kGoogleJsonInvalid = "El JSON de credenciales de Google no es válido.";
inline constexpr std::string_view kGoogleNotInstalled =
    "Usa credenciales OAuth de tipo aplicación de escritorio (installed).";
inline constexpr std::string_view kGoogleClientId =
    "Configura un client ID OAuth de Google para aplicación de escritorio o pega su JSON de credenciales.";
inline constexpr std::string_view kNoSheets = "No hay hojas que exportar.";
inline constexpr std::string_view kSpreadsheetTooLarge =
    "El libro es demasiado grande para una sola exportación. Descárgalo en Excel.";
inline constexpr std::string_view kSpreadsheetUnreachable = "No se pudo crear la hoja de Google. Revisa tu conexión.";
inline constexpr std::string_view kNoSpreadsheetUrl = "Google no devolvió el enlace de la hoja creada.";
}  // namespace messages

// Every OAuth client id Google issues ends so.
inline constexpr std::string_view kGoogleClientSuffix = ".apps.googleusercontent.com";
inline constexpr std::size_t kMaxSpreadsheetBodyBytes = 15000000;
inline constexpr std::size_t kMaxTitleScalars = 180;

// The client id and secret from a bare client id or a pasted desktop-client JSON.
Result<GoogleClient> read_google_client(std::string_view config);

// The command `google_export`: holds `lock` to its end; answers the spreadsheet's address.
Result<std::string> google_export(RecordStore& store, AccountLock& lock, const AccountServices& services,
                                  std::string_view client_config, const std::string& title, const Json& sheets);

}  // namespace ledgora::oauth
