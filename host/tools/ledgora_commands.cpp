// ledgora-commands: a developer tool, not part of the product. Runs one command of the
// application's table against the store in a data directory, with the same credential-store
// entry as the program (so it needs a session with a secret service), and prints the command's
// JSON answer on standard output, or its error text on standard error with exit status 1.
//
//   ledgora-commands --data-dir DIR COMMAND ['{"named":"arguments"}']
//
// There is no window: save_export answers as if the dialog had been cancelled.
#include <future>
#include <iostream>

#include "lib/app_config.hpp"
#include "lib/command_bridge.hpp"
#include "lib/startup.hpp"
#include "platform/key_store.hpp"

int main(int argc, char** argv) {
  using namespace ledgora;
  std::vector<std::string> rest;
  std::filesystem::path data_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data-dir" && i + 1 < argc)
      data_dir = argv[++i];
    else
      rest.push_back(a);
  }
  if (data_dir.empty() || rest.empty() || rest.size() > 2) {
    std::cerr << "uso: ledgora-commands --data-dir CARPETA COMANDO ['{\"argumento\":valor}']\n";
    return 2;
  }

  SharedStates states;
  auto keys = platform::system_key_store(std::string(config::kKeyService), std::string(config::kKeyAccount));
  if (auto ready = set_up(states, [&]() -> Result<std::filesystem::path> { return data_dir; }, *keys); !ready) {
    std::cerr << ready.error() << "\n";
    return 1;
  }

  const CommandTable table = application_commands();
  const Command* command = table.find(rest[0]);
  if (!command) {
    std::cerr << "command " << rest[0] << " not found\n";
    return 1;
  }
  const std::string args_text = rest.size() == 2 ? rest[1] : "{}";
  if (auto shape = check_json_text(args_text, kMaxJsonDepth + 1); !shape) {
    std::cerr << shape.error() << "\n";
    return 1;
  }
  Json args = Json::parse(args_text, nullptr, false);
  if (args.is_discarded()) {
    std::cerr << invalid_args_text(command->name, "", "the arguments are not JSON") << "\n";
    return 1;
  }
  auto checked = check_args(*command, std::move(args), "", {});
  if (!checked) {
    std::cerr << checked.error() << "\n";
    return 1;
  }

  HostServices services;
  services.post_to_main = [](std::function<void()> work) { work(); };
  services.files = &platform::system_export_files();
  services.open_uri = platform::open_with_default_handler;
  ThreadPool blocking(0, 4);
  CommandContext context(states, std::move(services), blocking);
  Result<Json> result = fail("");
  if (command->thread == CommandThread::event_loop) {
    result = command->run(*checked, context);
  } else {
    std::promise<Result<Json>> answer;
    command->start(std::move(*checked), context, [&](Result<Json> r) { answer.set_value(std::move(r)); });
    result = answer.get_future().get();
  }
  if (!result) {
    std::cerr << result.error() << "\n";
    return 1;
  }
  std::cout << result->dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
  return 0;
}
