// The ten commands of the page, with their argument names and types and the thread each runs on.
#include <memory>

#include "command_table.hpp"
#include "external_link.hpp"
#include "file_export.hpp"
#include "project_commands.hpp"
#include "uuid.hpp"

namespace ledgora {
namespace {

namespace msg = messages;

constexpr std::string_view kAccountsUnavailable =
    "La conexión con ChatGPT no está disponible en esta versión de Ledgora.";
constexpr std::string_view kGoogleUnavailable =
    "La exportación a Google Sheets no está disponible en esta versión de Ledgora.";

void save_export(CommandArgs args, CommandContext& context, CommandDone done) {
  if (args.bytes.size() > msg::kExportLimitBytes) return done(fail(std::string(msg::kExportTooLarge)));
  auto spec = export_dialog_spec(default_export_name(args["name"].get<std::string>()));
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(args.bytes));
  // Waiting for the user and writing the file are blocking work: they go to the blocking pool.
  context.blocking([&context, spec = std::move(spec), bytes, done = std::move(done)] {
    auto chosen = context.ask_save_path(spec);
    if (!chosen) return done(Json(nullptr));
    auto uuid = new_uuid_v4();
    if (!uuid) return done(fail(std::string(msg::kExportNotPrepared) + uuid.error()));
    platform::ExportFiles& files = context.services().files ? *context.services().files : platform::system_export_files();
    if (auto written = write_export(files, *chosen, *bytes, *uuid); !written) return done(fail(written.error()));
    done(Json(path_text(*chosen)));
  });
}

Result<Json> open_external(const CommandArgs& args, CommandContext& context) {
  const std::string& url = args["url"].get_ref<const std::string&>();
  if (auto allowed = check_external_link(url); !allowed) return fail(allowed.error());
  // The page's own text, unchanged: the desktop's handler gets what the user saw.
  if (auto opened = context.services().open_uri(url); !opened) return fail(opened.error());
  return Json(nullptr);
}

Command event_loop(std::string name, std::vector<ArgSpec> args,
                   std::function<Result<Json>(const CommandArgs&, CommandContext&)> run) {
  return Command{std::move(name), CommandThread::event_loop, std::move(args), std::move(run), {}};
}

Command worker(std::string name, std::vector<ArgSpec> args,
               std::function<void(CommandArgs, CommandContext&, CommandDone)> start) {
  return Command{std::move(name), CommandThread::worker, std::move(args), {}, std::move(start)};
}

// The account commands check their arguments like the others; the connections themselves are not
// part of this version, and saying so is better than pretending.
void account_unavailable(CommandArgs, CommandContext&, CommandDone done) { done(fail(std::string(kAccountsUnavailable))); }

}  // namespace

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
  table.add(worker("google_export", {{"clientConfig", ArgType::string}, {"title", ArgType::string}, {"sheets", ArgType::array}},
                   [](CommandArgs, CommandContext&, CommandDone done) { done(fail(std::string(kGoogleUnavailable))); }));
  table.add(event_loop("chatgpt_status", {}, [](const CommandArgs&, CommandContext&) -> Result<Json> {
    return fail(std::string(kAccountsUnavailable));
  }));
  table.add(worker("chatgpt_connect", {{"newAccount", ArgType::boolean}}, account_unavailable));
  table.add(worker("chatgpt_disconnect", {}, account_unavailable));
  table.add(worker("chatgpt_ask", {{"text", ArgType::string}, {"context", ArgType::string}}, account_unavailable));
  return table;
}

}  // namespace ledgora
