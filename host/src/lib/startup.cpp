/*
 * Starts the desktop application. It builds the command bridge and the shell specification,
 * creates the shell, then runs the shell's event loop with set_up as its first step. set_up
 * resolves the data directory, makes it private, opens the record store with the system key store,
 * and hands the store and a new account lock to SharedStates. The page token made first is given
 * both to the bridge and to the script injected into the page. A probe, when given, can replace
 * the first page and the save dialog and watch the bridge's main-thread time.
 */
#include "startup.hpp"

#include <ostream>
#include <system_error>

#include "../platform/key_store.hpp"
#include "../platform/private_files.hpp"
#include "../platform/shell.hpp"
#include "../platform/user_dirs.hpp"
#include "app_config.hpp"
#include "asset_catalog.hpp"
#include "command_bridge.hpp"
#include "command_table.hpp"
#include "file_export.hpp"

namespace ledgora {

Result<std::filesystem::path> resolve_data_dir() {
  auto base = platform::roaming_data_base();
  // A failed lookup is passed on unchanged; otherwise the app id names a subdirectory of the
  // roaming base.
  if (!base) return base;
  return *base / config::kAppId;
}

Result<void> set_up(SharedStates& states, const std::function<Result<std::filesystem::path>()>& data_dir,
                    platform::KeyStore& keys) {
  // The directory comes from a callable, so a caller can supply one other than resolve_data_dir.
  auto dir = data_dir();
  if (!dir) return fail(dir.error());

  if (auto made = platform::make_private_directory(*dir); !made) return fail(made.error());

  auto store = RecordStore::open(*dir, keys);
  if (!store) return fail(store.error());

  // Only a fully opened store reaches manage; after any earlier failure SharedStates stays not
  // ready.
  states.manage(std::move(*store), std::make_shared<AccountLock>());
  return {};
}

namespace {

platform::ShellSpec shell_spec(CommandBridge& bridge, const std::string& token) {
  platform::ShellSpec spec;
  spec.app_id = std::string(config::kAppId);
  spec.scheme = std::string(config::kScheme);
  spec.host = std::string(config::kHost);
  spec.language = std::string(config::kLanguage);
  spec.window = platform::WindowSpec{
      std::string(config::kWindowLabel), std::string(config::kWindowTitle),
      config::kWindowWidth,             config::kWindowHeight,
      config::kWindowMinWidth,          config::kWindowMinHeight,
      std::string(config::kEntryUrl),
  };
  // Every request on the custom scheme is answered from the embedded asset catalogue, its fields
  // moved into the shell's response type.
  spec.serve = [](std::string_view path) {
    AssetResponse asset = application_assets().serve(path);
    return platform::SchemeResponse{asset.status, std::move(asset.content_type), std::move(asset.headers),
                                     std::move(asset.body)};
  };
  spec.page_channel = std::string(config::kPageChannel);
  // The script gets the same token the bridge was built with.
  spec.page_script = page_bridge_script(token, config::kPageChannel, config::kOrigin);
  // The bridge is captured by reference; the shell is created after it in run_desktop, so the
  // shell is destroyed first.
  spec.on_page_call = [&bridge](platform::PageCall call, platform::PageReply reply) {
    bridge.handle(std::move(call), std::move(reply));
  };
  // Uploads carry only export files: one over the export limit is refused before it is read.
  spec.max_upload_bytes = messages::kExportLimitBytes;
  spec.upload_too_large = std::string(messages::kExportTooLarge);
  spec.upload_token_valid = [&bridge](std::string_view token) { return bridge.upload_token_valid(token); };
  spec.receive_upload = [&bridge](std::string_view path, std::string_view token, platform::ByteBuffer body) {
    return bridge.receive_upload(path, token, std::move(body));
  };
  return spec;
}

}  // namespace

int run_desktop(platform::ShellProbe* probe, std::ostream& errors, const oauth::ServiceDirectory& accounts) {
  // 1. The shell, with the configuration, the embedded assets and the command bridge.
  SharedStates states;
  auto token = new_page_token();
  if (!token) {
    errors << config::kShellFatalMessage << ' ' << token.error() << std::endl;
    return 1;
  }
  HostServices services;
  services.post_to_main = platform::post_to_main_thread;
  services.files = &platform::system_export_files();
  services.open_uri = platform::open_with_default_handler;
  services.accounts = accounts;
  CommandBridge bridge(application_commands(), states, std::move(services), *token, std::string(config::kOrigin));
  platform::ShellSpec spec = shell_spec(bridge, *token);
  // A probe with a first page replaces the entry URL with that page under the app origin.
  if (probe && !probe->first_page().empty()) spec.window.url = std::string(config::kOrigin) + "/" + probe->first_page();
  auto shell = platform::create_shell(std::move(spec), probe);
  if (!shell) {
    errors << config::kShellFatalMessage << ' ' << shell.error() << std::endl;
    return 1;
  }
  platform::SaveDialog* dialog = probe ? probe->save_dialog() : nullptr;
  // A probe's dialog takes priority over the shell's own save dialog.
  bridge.set_save_dialog(dialog ? dialog : &(*shell)->save_dialog());
  if (probe) probe->watch_bridge([&bridge] { return bridge.main_thread_time(); });

  // 2. The event loop; set-up runs inside it before anything else is dispatched.
  auto keys = platform::system_key_store(std::string(config::kKeyService), std::string(config::kKeyAccount));
  // The key store is used only inside the set-up call, which the loop runs before dispatching
  // anything else.
  platform::ShellRun run = (*shell)->run([&] { return set_up(states, resolve_data_dir, *keys); });
  if (run.end == platform::ShellRun::End::setup_failed) {
    errors << config::kSetupFatalPrefix << run.error << std::endl;
    return 1;
  }
  // 3. The window was closed.
  return 0;
}

}  // namespace ledgora
