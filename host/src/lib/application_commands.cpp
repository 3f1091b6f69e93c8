// The commands of the page, with their argument names and types and the thread each runs on.
#include <memory>

#include "command_table.hpp"
#include "external_link.hpp"
#include "file_export.hpp"
#include "oauth/chatgpt.hpp"
#include "oauth/google_export.hpp"
#include "project_commands.hpp"
#include "uuid.hpp"

namespace ledgora {
namespace {

namespace msg = messages;

// An upload over kExportLimitBytes is rejected before any dialog opens. Otherwise the bytes move
// into a shared buffer, so the blocking job still holds them after this function returns.
void save_export(CommandArgs args, CommandContext& context, CommandDone done) {
  if (args.bytes.size() > msg::kExportLimitBytes) return done(fail(std::string(msg::kExportTooLarge)));
  auto spec = export_dialog_spec(default_export_name(args["name"].get<std::string>()));
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(args.bytes));
  // Waiting for the user and writing the file are blocking work: they go to the blocking pool.
  context.blocking([&context, spec = std::move(spec), bytes, done = std::move(done)] {
    auto chosen = context.ask_save_path(spec);
    // If the user cancels the dialog, the command answers null, not an error.
    if (!chosen) return done(Json(nullptr));
    auto uuid = new_uuid_v4();
    // If no UUID can be made, the export fails with kExportNotPrepared followed by the cause, and
    // nothing is written.
    if (!uuid) return done(fail(std::string(msg::kExportNotPrepared) + uuid.error()));
    // Uses the export files from the injected services when they are set, and the system's
    // otherwise.
    platform::ExportFiles& files = context.services().files ? *context.services().files : platform::system_export_files();
    if (auto written = write_export(files, *chosen, *bytes, *uuid); !written) return done(fail(written.error()));
    // On success the page receives the chosen path as text.
    done(Json(path_text(*chosen)));
  });
}

// The link is checked before the desktop receives it. Either failure becomes the command's error,
// and success answers null.
Result<Json> open_external(const CommandArgs& args, CommandContext& context) {
  const std::string& url = args["url"].get_ref<const std::string&>();
  if (auto allowed = check_external_link(url); !allowed) return fail(allowed.error());
  // The page's own text, unchanged: the desktop's handler gets what the user saw.
  if (auto opened = context.services().open_uri(url); !opened) return fail(opened.error());
  return Json(nullptr);
}

// An event_loop command fills only the synchronous run slot and leaves start empty. worker does
// the opposite, so each Command built here carries exactly one callable.
Command event_loop(std::string name, std::vector<ArgSpec> args,
                   std::function<Result<Json>(const CommandArgs&, CommandContext&)> run) {
  return Command{std::move(name), CommandThread::event_loop, std::move(args), std::move(run), {}};
}

Command worker(std::string name, std::vector<ArgSpec> args,
               std::function<void(CommandArgs, CommandContext&, CommandDone)> start) {
  return Command{std::move(name), CommandThread::worker, std::move(args), {}, std::move(start)};
}

oauth::AccountServices account_services(CommandContext& context) {
  // Builds the account services from the context's account endpoints and its open_uri. The second
  // member is left default-constructed.
  oauth::AccountServices services{{oauth::Endpoints(context.services().accounts), context.services().open_uri}, {}};
  // A window closed during an authorization leaves nobody to finish it: the program must not wait
  // the four minutes before it can end.
  services.authorization.timings.abandoned = [&context] { return context.closed(); };
  return services;
}

// Turns a text answer into a JSON string and passes any error through unchanged.
Result<Json> to_json(Result<std::string> answer) {
  if (!answer) return fail(answer.error());
  return Json(std::move(*answer));
}

// Account commands wait for the account lock and then for the network or the browser, for
// minutes at worst: they run in the blocking pool so that the worker commands never queue
// behind them.
Command account_worker(std::string name, std::vector<ArgSpec> args,
                       std::function<Result<Json>(const CommandArgs&, CommandContext&)> run) {
  // The arguments move into a shared_ptr so the blocking job holds them after this returns. run
  // then executes in the blocking pool, and its result, success or error, goes to done.
  return worker(std::move(name), std::move(args), [run](CommandArgs args, CommandContext& context, CommandDone done) {
    auto shared = std::make_shared<CommandArgs>(std::move(args));
    context.blocking([run, shared, &context, done = std::move(done)] { done(run(*shared, context)); });
  });
}

// Passes any error through; a status is turned into JSON by oauth::status_json.
Result<Json> status_answer(const Result<oauth::ChatgptStatus>& status) {
  if (!status) return fail(status.error());
  return oauth::status_json(*status);
}

}  // namespace

// Registers every page command in one table. Each entry names the command, chooses its thread
// through event_loop, worker or account_worker, and lists its typed arguments.
CommandTable application_commands() {
  CommandTable table;
  table.add(event_loop("projects_load", {}, [](const CommandArgs&, CommandContext& c) { return load_projects(c.states().vault()); }));
  table.add(event_loop("project_save", {{"project", ArgType::any}},
                       [](const CommandArgs& a, CommandContext& c) { return save_project(c.states().vault(), a["project"]); }));
  table.add(event_loop("project_delete", {{"id", ArgType::string}}, [](const CommandArgs& a, CommandContext& c) {
    return delete_project(c.states().vault(), a["id"].get<std::string>());
  }));
  table.add(worker("save_export", {{"data", ArgType::bytes}, {"name", ArgType::string}}, save_export));
  table.add(event_loop("open_external", {{"url", ArgType::string}}, open_external));
  table.add(account_worker(
      "google_export", {{"clientConfig", ArgType::string}, {"title", ArgType::string}, {"sheets", ArgType::array}},
      [](const CommandArgs& a, CommandContext& c) -> Result<Json> {
        return oauth::google_export(c.states().vault(), c.states().lock(), c.states().awaiting(), account_services(c),
                                    a["clientConfig"].get_ref<const std::string&>(), a["title"].get_ref<const std::string&>(),
                                    a["sheets"]);
      }));
  table.add(account_worker("google_confirm", {{"keep", ArgType::boolean}}, [](const CommandArgs& a, CommandContext& c) {
    return oauth::google_confirm(c.states().vault(), c.states().lock(), c.states().awaiting(), account_services(c),
                                 a["keep"].get<bool>());
  }));
  table.add(event_loop("chatgpt_status", {},
                       [](const CommandArgs&, CommandContext& c) { return status_answer(oauth::chatgpt_status(c.states().vault())); }));
  table.add(account_worker("chatgpt_connect", {{"newAccount", ArgType::boolean, true}}, [](const CommandArgs& a, CommandContext& c) {
    // newAccount is marked optional, so a missing key means false instead of a failed read of an
    // absent value.
    const bool new_account = a.values.contains("newAccount") && a["newAccount"].get<bool>();
    return status_answer(
        oauth::chatgpt_connect(c.states().vault(), c.states().lock(), c.states().awaiting(), account_services(c), new_account));
  }));
  table.add(account_worker("chatgpt_confirm", {{"keep", ArgType::boolean}}, [](const CommandArgs& a, CommandContext& c) {
    return status_answer(
        oauth::chatgpt_confirm(c.states().vault(), c.states().lock(), c.states().awaiting(), account_services(c), a["keep"].get<bool>()));
  }));
  table.add(account_worker("chatgpt_disconnect", {}, [](const CommandArgs&, CommandContext& c) -> Result<Json> {
    // Clears the awaiting state before disconnecting. A failed disconnect becomes the command's
    // error, and success answers null.
    c.states().awaiting().clear();
    auto done = oauth::disconnect_chatgpt(c.states().vault(), c.states().lock(), oauth::Endpoints(c.services().accounts));
    if (!done) return fail(done.error());
    return Json(nullptr);
  }));
  // The answer text comes back to the page as a JSON string through to_json.
  table.add(account_worker("chatgpt_ask", {{"text", ArgType::string}, {"context", ArgType::string}},
                           [](const CommandArgs& a, CommandContext& c) {
                             return to_json(oauth::chatgpt_ask(c.states().vault(), c.states().lock(), account_services(c),
                                                               a["text"].get_ref<const std::string&>(),
                                                               a["context"].get_ref<const std::string&>()));
                           }));
  // The table is returned by value; every command registered above is in it.
  return table;
}

}  // namespace ledgora
