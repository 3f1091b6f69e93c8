// Saving a file the front end produced: the dialog's default name and filter, and the write
// through a temporary file beside the destination, so that an existing file there is replaced
// only by a complete new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "../platform/desktop.hpp"
#include "result.hpp"

namespace ledgora {

namespace messages {
inline constexpr std::size_t kExportLimitBytes = 250'000'000;
inline constexpr std::string_view kExportTooLarge = "El archivo supera el límite de exportación de 250 MB.";
inline constexpr std::string_view kExportDialogTitle = "Guardar copia de Ledgora";
inline constexpr std::string_view kExportDefaultName = "Ledgora.xlsx";
inline constexpr std::string_view kExcelFilterName = "Libro de Excel";
inline constexpr std::string_view kExportNotPrepared = "No se pudo preparar la copia: ";
inline constexpr std::string_view kExportNotWritten = "No se pudo guardar el archivo completo: ";
inline constexpr std::string_view kExportNotFinished = "No se pudo finalizar la copia; el destino anterior se conserva: ";
}  // namespace messages

// The last component of `name` (either slash separates components), or "Ledgora.xlsx" when it
// has none that is valid text.
std::string default_export_name(std::string_view name);

// The dialog for a default name: the "Libro de Excel" filter only for names ending in .xlsx.
platform::SaveDialogSpec export_dialog_spec(std::string_view default_name);

// Beside the destination: its name with the extension replaced by "ledgora-<uuid>.tmp".
std::filesystem::path temporary_export_path(const std::filesystem::path& destination, std::string_view uuid);

// Create the temporary file exclusively, write, flush to disk, rename over the destination. On
// any failure after creating it, the temporary file is removed and the destination is untouched.
Result<void> write_export(platform::ExportFiles& files, const std::filesystem::path& destination,
                          std::span<const std::uint8_t> bytes, std::string_view uuid);

// A path as text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace ledgora
