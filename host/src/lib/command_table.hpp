// The named commands the page may call. The bridge that carries calls from the page looks a
// command up here, checks its arguments, runs it on its thread with the shared states and hands
// back either the JSON value or the error text.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "canonical_json.hpp"
#include "result.hpp"
#include "shared_states.hpp"

namespace ledgora {

enum class CommandThread {
  event_loop,  // runs to completion on the window's thread, one at a time
  worker,      // runs on the worker pool; may overlap with other worker commands
};

struct Command {
  std::string name;
  CommandThread thread = CommandThread::event_loop;
  std::function<Result<Json>(const Json& args, SharedStates& states)> run;
};

class CommandTable {
 public:
  void add(Command command) { commands_[command.name] = std::move(command); }
  const Command* find(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
  }
  std::size_t size() const { return commands_.size(); }

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// The application's commands. Empty until the project, export and account commands exist.
CommandTable application_commands();

}  // namespace ledgora
