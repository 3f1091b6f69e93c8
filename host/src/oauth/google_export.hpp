// A new spreadsheet in the user's own Google account, made from sheets the page has already
// converted; the account is connected with the user's own desktop OAuth client when needed, and
// a freshly connected account is used only once the user has recognised it as theirs.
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

// The command `google_export`: holds `lock` to its end. With the stored connection of this client
// it answers the new spreadsheet's address (a JSON string). Otherwise it authorizes, keeps
// nothing and sends nothing yet, and answers {"confirm": true, "email": the account's e-mail}:
// the export waits in `awaiting` for `google_confirm`.
Result<Json> google_export(RecordStore& store, AccountLock& lock, AwaitingConfirmation& awaiting,
                           const AccountServices& services, std::string_view client_config, const std::string& title,
                           const Json& sheets);
// The command `google_confirm`: holds `lock` to its end. `keep` true stores the connection that
// waits and makes the export that asked for it, answering its address; false forgets both and
// answers null.
Result<Json> google_confirm(RecordStore& store, AccountLock& lock, AwaitingConfirmation& awaiting,
                            const AccountServices& services, bool keep);

}  // namespace ledgora::oauth
