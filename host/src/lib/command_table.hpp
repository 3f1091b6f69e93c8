// The named commands the page may call. The bridge that carries calls from the page looks a
// command up here, checks its arguments against the command's declared names and types, runs it
// on its thread with the shared states and hands back either the JSON value or the error text.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "canonical_json.hpp"
#include "command_context.hpp"
#include "result.hpp"

namespace ledgora {

enum class CommandThread {
  event_loop,  // runs to completion on the window's thread, one at a time
  worker,      // starts on the worker pool; may overlap with other worker commands and the window
};

enum class ArgType {
  any,
  string,
  boolean,
  object,
  array,
  bytes,  // the file's bytes: an array of integers 0 to 255, or the raw bytes the page handed over
};

struct ArgSpec {
  std::string name;
  ArgType type = ArgType::any;
  bool optional = false;  // may be left out; when given, it must have its type
};

// Arguments that passed the checks: every declared name is present with its type (an optional
// one may be absent). A `bytes`
// argument is moved out of `values` into `bytes`.
struct CommandArgs {
  Json values = Json::object();
  std::vector<std::uint8_t> bytes;

  const Json& operator[](std::string_view name) const { return values.at(std::string(name)); }
};

// How a worker command ends: exactly once, from any thread. The bridge carries the value back to
// the window's thread.
using CommandDone = std::function<void(Result<Json>)>;

struct Command {
  std::string name;
  CommandThread thread = CommandThread::event_loop;
  std::vector<ArgSpec> args;
  // Event-loop commands.
  std::function<Result<Json>(const CommandArgs& args, CommandContext& context)> run;
  // Worker commands: started on a worker thread; blocking work goes to context.blocking().
  std::function<void(CommandArgs args, CommandContext& context, CommandDone done)> start;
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

// The bridge's own texts for calls that do not fit the table. They never occur when the front end
// calls the commands as it is meant to.
std::string missing_key_text(std::string_view command, std::string_view key);
std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view why);

// Checks `args` (the page's argument object, as JSON) against the command's declared arguments.
// `raw_bytes_name`/`raw_bytes` carry a member the page handed over as raw bytes instead of JSON.
Result<CommandArgs> check_args(const Command& command, Json args, std::string_view raw_bytes_name,
                               std::vector<std::uint8_t> raw_bytes);

// The application's eleven commands.
CommandTable application_commands();

}  // namespace ledgora
