#include "startup.hpp"

#include <ostream>
#include <system_error>

#include "../platform/key_store.hpp"
#include "../platform/shell.hpp"
#include "../platform/user_dirs.hpp"
#include "app_config.hpp"
#include "asset_catalog.hpp"
#include "command_table.hpp"

namespace ledgora {

Result<std::filesystem::path> resolve_data_dir() {
  auto base = platform::roaming_data_base();
  if (!base) return base;
  return *base / config::kAppId;
}

Result<void> set_up(SharedStates& states, const std::function<Result<std::filesystem::path>()>& data_dir,
                    platform::KeyStore& keys) {
  auto dir = data_dir();
  if (!dir) return fail(dir.error());

  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  if (ec) return fail(ec.message());

  auto store = RecordStore::open(*dir, keys);
  if (!store) return fail(store.error());

  states.manage(std::move(*store), std::make_shared<AccountLock>());
  return {};
}

namespace {

platform::ShellSpec shell_spec() {
  platform::ShellSpec spec;
  spec.app_id = std::string(config::kAppId);
  spec.scheme = std::string(config::kScheme);
  spec.host = std::string(config::kHost);
  spec.window = platform::WindowSpec{
      std::string(config::kWindowLabel), std::string(config::kWindowTitle),
      config::kWindowWidth,             config::kWindowHeight,
      config::kWindowMinWidth,          config::kWindowMinHeight,
      std::string(config::kEntryUrl),
  };
  spec.serve = [](std::string_view path) {
    AssetResponse asset = application_assets().serve(path);
    return platform::SchemeResponse{asset.status, std::move(asset.content_type), std::move(asset.headers),
                                     std::move(asset.body)};
  };
  return spec;
}

}  // namespace

int run_desktop(platform::ShellProbe* probe, std::ostream& errors) {
  // 1. The shell, with the configuration, the embedded assets and the command table. The command
  // bridge will hand `commands` and `states` to the shell here; until then the page has no
  // channel to the host and the table is empty.
  SharedStates states;
  [[maybe_unused]] const CommandTable commands = application_commands();
  auto shell = platform::create_shell(shell_spec(), probe);
  if (!shell) {
    errors << config::kShellFatalMessage << ' ' << shell.error() << std::endl;
    return 1;
  }

  // 2. The event loop; set-up runs inside it before anything else is dispatched.
  auto keys = platform::system_key_store(std::string(config::kKeyService), std::string(config::kKeyAccount));
  platform::ShellRun run = (*shell)->run([&] { return set_up(states, resolve_data_dir, *keys); });
  if (run.end == platform::ShellRun::End::setup_failed) {
    errors << config::kSetupFatalPrefix << run.error << std::endl;
    return 1;
  }
  // 3. The window was closed.
  return 0;
}

CommandTable application_commands() { return CommandTable{}; }

}  // namespace ledgora
