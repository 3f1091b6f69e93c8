// Everything about the application that is fixed at build time. There is no configuration file
// and no command-line option.
#pragma once

#include <string_view>

namespace ledgora::config {

inline constexpr std::string_view kAppId = "mx.ledgora.desktop";
inline constexpr std::string_view kProductName = "Ledgora";

inline constexpr std::string_view kWindowLabel = "main";
inline constexpr std::string_view kWindowTitle = "Ledgora · Contabilidad para México";
inline constexpr int kWindowWidth = 1440;
inline constexpr int kWindowHeight = 940;
inline constexpr int kWindowMinWidth = 1000;
inline constexpr int kWindowMinHeight = 680;
// The window's language, whatever the session's (see ShellSpec::language).
inline constexpr std::string_view kLanguage = "es_MX";

// The application origin. Web storage (local storage, IndexedDB) is keyed by it, so the scheme
// and host must never change between releases or users lose what the page kept there.
inline constexpr std::string_view kScheme = "ledgora";
inline constexpr std::string_view kHost = "app";
inline constexpr std::string_view kOrigin = "ledgora://app";
inline constexpr std::string_view kEntryUrl = "ledgora://app/index.html";

// The name of the page's message channel to the host (window.webkit.messageHandlers.<name>).
inline constexpr std::string_view kPageChannel = "ledgora";

// Sent with every HTML page. The page reaches the host through the web view's script-message
// channel, not through fetch, so no IPC source is needed; the embedded assets are served from
// the application origin itself, which is also named explicitly where a shell would put its
// private schemes.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' ledgora://app data: blob:; "
    "connect-src 'self' ledgora://app https: http://127.0.0.1:*; "
    "worker-src 'self' blob:; "
    "font-src 'self' data:; "
    "object-src 'none'; "
    "frame-src 'none'";

// The Excel task pane (addin/…) loads Office's JavaScript API from Microsoft's hosted address before
// its own module; that one origin is added to the scripts the page may run.
inline constexpr std::string_view kAddinContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' https://appsforoffice.microsoft.com; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' ledgora://app data: blob:; "
    "connect-src 'self' ledgora://app https: http://127.0.0.1:*; "
    "worker-src 'self' blob:; "
    "font-src 'self' data:; "
    "object-src 'none'; "
    "frame-src 'none'";

// Store (the credential-store entry and the database file).
inline constexpr std::string_view kKeyService = kAppId;
inline constexpr std::string_view kKeyAccount = "database-master-key-v1";
inline constexpr std::string_view kDatabaseFile = "ledgora.sqlite";

// The two fatal start-up messages, written to standard error.
inline constexpr std::string_view kSetupFatalPrefix = "Error fatal al iniciar Ledgora: ";
inline constexpr std::string_view kShellFatalMessage =
    "No se pudo iniciar Ledgora. Revisa el almacén seguro del sistema y los permisos de la "
    "carpeta de datos.";

}  // namespace ledgora::config
