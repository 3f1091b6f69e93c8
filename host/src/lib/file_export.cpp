/*
 * Prepares and performs the save of an export. default_export_name picks a name for the dialog
 * from the last meaningful path component, and export_dialog_spec adds the Excel filter for .xlsx
 * names. write_export writes through platform::ExportFiles in a fixed order: exclusive create of
 * temporary_export_path, write, sync and close, then rename over the destination. path_text turns
 * a path into displayable UTF-8.
 */
#include "file_export.hpp"

#include "canonical_json.hpp"

namespace ledgora {
namespace {

// The comparison ignores ASCII case, so "Libro.XLSX" matches.
bool ends_with_xlsx(std::string_view name) {
  constexpr std::string_view suffix = ".xlsx";
  if (name.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = name[name.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a valid one.
std::size_t utf8_sequence(std::string_view text, std::size_t i) {
  for (std::size_t len = 1; len <= 4 && i + len <= text.size(); ++len)
    if (is_valid_utf8(text.substr(i, len))) return len;
  return 0;
}

}  // namespace

std::string default_export_name(std::string_view name) {
  // Components as a path names them: empty and "." components say nothing, ".." has no name.
  std::string_view last;
  std::size_t start = 0;
  // The loop runs while start is at most the size, so the part after the last separator is
  // examined too. "a/b/" gives "b", "C:\x\Book.xlsx" gives "Book.xlsx", and "a/.." gives the
  // default name rather than "a".
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") last = part;
    start = end + 1;
  }
  if (last.empty() || last == ".." || !is_valid_utf8(last) || last.find('\0') != std::string_view::npos)
    return std::string(messages::kExportDefaultName);
  return std::string(last);
}

platform::SaveDialogSpec export_dialog_spec(std::string_view default_name) {
  platform::SaveDialogSpec spec;
  spec.title = std::string(messages::kExportDialogTitle);
  spec.default_name = std::string(default_name);
  // Without a .xlsx name, the filter is left as the spec's default.
  if (ends_with_xlsx(default_name)) spec.filter = platform::FileFilter{std::string(messages::kExcelFilterName), "xlsx"};
  return spec;
}

std::filesystem::path temporary_export_path(const std::filesystem::path& destination, std::string_view uuid) {
  std::filesystem::path temporary = destination;
  // replace_extension adds the dot itself, so both "report.xlsx" and "report" become
  // "report.ledgora-<uuid>.tmp" in the same directory.
  temporary.replace_extension("ledgora-" + std::string(uuid) + ".tmp");
  return temporary;
}

Result<void> write_export(platform::ExportFiles& files, const std::filesystem::path& destination,
                          std::span<const std::uint8_t> bytes, std::string_view uuid) {
  const auto temporary = temporary_export_path(destination, uuid);
  // The file is created exclusively so that a file already at the temporary name is never
  // overwritten.
  auto file = files.create_exclusive(temporary);
  // The name may belong to someone else's file: nothing is removed here.
  if (!file) return fail(std::string(messages::kExportNotPrepared) + file.error());
  if (auto written = files.write_all(*file, bytes); !written) {
    // The write failed while the file was open, so it is closed before it is removed.
    files.close(*file);
    files.remove(temporary);
    return fail(std::string(messages::kExportNotWritten) + written.error());
  }
  if (auto synced = files.sync_and_close(*file); !synced) {
    // sync_and_close has already closed the file, so removing it is all that remains.
    files.remove(temporary);
    return fail(std::string(messages::kExportNotWritten) + synced.error());
  }
  // The destination is replaced only after the complete bytes have been flushed.
  if (auto renamed = files.rename_replace(temporary, destination); !renamed) {
    files.remove(temporary);
    return fail(std::string(messages::kExportNotFinished) + renamed.error());
  }
  return {};
}

std::string path_text(const std::filesystem::path& path) {
  const std::string& raw = path.native();
  std::string text;
  text.reserve(raw.size());
  // Each invalid byte is replaced on its own, so "a\xFFb" becomes "a", U+FFFD, "b", and the valid
  // bytes around it survive.
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t len = utf8_sequence(raw, i);
    if (len == 0) {
      // These three bytes are the UTF-8 encoding of U+FFFD.
      text += "\xEF\xBF\xBD";
      ++i;
    } else {
      text.append(raw, i, len);
      i += len;
    }
  }
  return text;
}

}  // namespace ledgora
