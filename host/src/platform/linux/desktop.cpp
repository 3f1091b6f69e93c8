/*
 * Linux versions of the desktop calls. ExportFiles is implemented over POSIX file descriptors,
 * while link opening, posting to the main thread and conversion of domain names go through GIO and
 * GLib.
 */
#include "../desktop.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ledgora::platform {
namespace {

Failure errno_failure() { return fail(std::strerror(errno)); }

class SystemExportFiles final : public ExportFiles {
 public:
  Result<Handle> create_exclusive(const std::filesystem::path& path) override {
    // O_EXCL makes the call fail with EEXIST when the name already exists. The mode 0666 is
    // narrowed by the process umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno_failure();
    return fd;
  }

  Result<void> write_all(Handle file, std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // write may accept fewer bytes than asked, so the loop resumes from `done`. An empty span
      // makes no call.
      ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno_failure();
      }
      done += static_cast<std::size_t>(n);
    }
    return {};
  }

  Result<void> sync_and_close(Handle file) override {
    int synced;
    // fsync is retried for as long as it is interrupted.
    do synced = ::fsync(file);
    while (synced != 0 && errno == EINTR);
    if (synced != 0) {
      // The failure is captured before close runs, so close cannot overwrite errno.
      auto failure = errno_failure();
      ::close(file);
      return failure;
    }
    // A failed close after fsync may still mean lost data on network file systems.
    if (::close(file) != 0 && errno != EINTR) return errno_failure();
    return {};
  }

  void close(Handle file) override { ::close(file); }

  Result<void> rename_replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // On POSIX, rename replaces an existing target in one step within a single file system.
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno_failure();
    return {};
  }

  // Errors from unlink are ignored.
  void remove(const std::filesystem::path& path) override { ::unlink(path.c_str()); }
};

}  // namespace

ExportFiles& system_export_files() {
  static SystemExportFiles files;
  return files;
}

Result<void> open_with_default_handler(const std::string& uri) {
  GError* error = nullptr;
  // The error may be left null on failure, hence the fallback text.
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "no se pudo abrir el enlace";
    g_clear_error(&error);
    return fail(text);
  }
  return {};
}

void post_to_main_thread(std::function<void()> work) {
  // The heap copy belongs to GLib from here on: the destroy notify deletes it after the callback
  // runs. A null context means the default main context, and when the calling thread already owns
  // that context the work runs at once.
  auto* job = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

std::optional<std::string> domain_to_ascii(const std::string& domain) {
  // g_hostname_to_ascii returns null when the name has no ASCII form; its result is freed with
  // g_free after copying.
  gchar* ascii = g_hostname_to_ascii(domain.c_str());
  if (!ascii) return std::nullopt;
  std::string text = ascii;
  g_free(ascii);
  return text;
}

}  // namespace ledgora::platform
