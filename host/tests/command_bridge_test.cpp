// The bridge: the token and the document are checked before anything runs, arguments are checked
// against each command's names and types, commands run on their threads, answers come back on
// the window's thread as {"ok": value} or {"err": text}.
#include "lib/command_bridge.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "support/bridge_harness.hpp"
#include "support/fake_key_store.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using nlohmann::json;
using test::call_bridge;
using test::page_call;

// A fixed 64-hex-digit token passed to every bridge built here. page_call puts it on each call,
// and the token tests change single digits of it.
constexpr const char* kToken = "4f1c0d2e9a7b6c5d4f1c0d2e9a7b6c5d4f1c0d2e9a7b6c5d4f1c0d2e9a7b6c5d";

// Each test gets its own temporary folder and an opened record store handed to states_. bridge_ is
// built on first use and declared last, so it is destroyed before the queue, dialog and states it
// was built with.
class BridgeTest : public testing::Test {
 protected:
  BridgeTest() {
    auto store = RecordStore::open(dir_.path(), keys_);
    EXPECT_TRUE(store.ok());
    states_.manage(std::move(*store), std::make_shared<AccountLock>());
  }

  // post_to_main goes through main_, which call_bridge pumps on the test's own thread; that thread
  // stands in the window's place. open_uri only records the link.
  HostServices services() {
    HostServices s;
    s.post_to_main = [this](std::function<void()> work) { main_.post(std::move(work)); };
    s.save_dialog = &dialog_;
    s.files = &platform::system_export_files();
    s.open_uri = [this](const std::string& uri) -> Result<void> {
      opened_.push_back(uri);
      return {};
    };
    return s;
  }

  CommandBridge& bridge() {
    if (!bridge_) bridge_ = std::make_unique<CommandBridge>(application_commands(), states_, services(), kToken, "ledgora://app");
    return *bridge_;
  }

  // A call with the right token from page_call's default document address, so only the command and
  // its arguments vary.
  test::Answer call(const std::string& command, const std::string& args) {
    return call_bridge(bridge(), main_, page_call(kToken, command, args));
  }

  test::TempDir dir_;
  test::FakeKeyStore keys_;
  SharedStates states_;
  test::MainQueue main_;
  test::FakeDialog dialog_;
  std::vector<std::string> opened_;
  std::unique_ptr<CommandBridge> bridge_;
};

TEST_F(BridgeTest, ArgumentsAreCheckedBeforeTheCommandRuns) {
  struct Case {
    const char* command;
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"project_delete", R"({"id":5})", "invalid args `id` for command `project_delete`: expected a string, found a number"},
      {"project_delete", R"({})", "command project_delete missing required key id"},
      {"project_save", R"({})", "command project_save missing required key project"},
      {"save_export", R"({"data":[0,256],"name":"a.xlsx"})",
       "invalid args `data` for command `save_export`: expected an array of integers from 0 to 255, found 256 at index 1"},
      {"save_export", R"({"data":[1.0],"name":"a.xlsx"})",
       "invalid args `data` for command `save_export`: expected an array of integers from 0 to 255, found 1.0 at index 0"},
      {"save_export", R"({"data":[-1],"name":"a.xlsx"})",
       "invalid args `data` for command `save_export`: expected an array of integers from 0 to 255, found -1 at index 0"},
      {"save_export", R"({"data":"AAEC","name":"a.xlsx"})",
       "invalid args `data` for command `save_export`: expected an array of integers from 0 to 255, found a string"},
      {"save_export", R"({"data":[1]})", "command save_export missing required key name"},
      {"save_export", R"({"data":[1],"name":null})", "invalid args `name` for command `save_export`: expected a string, found null"},
      {"open_external", R"({"url":["https://example.com"]})",
       "invalid args `url` for command `open_external`: expected a string, found an array"},
      {"chatgpt_connect", R"({"newAccount":"no"})",
       "invalid args `newAccount` for command `chatgpt_connect`: expected a boolean, found a string"},
      {"chatgpt_ask", R"({"text":"¿Cuánto IVA?"})", "command chatgpt_ask missing required key context"},
      {"chatgpt_confirm", R"({})", "command chatgpt_confirm missing required key keep"},
      {"google_confirm", R"({"keep":"sí"})", "invalid args `keep` for command `google_confirm`: expected a boolean, found a string"},
      // A number no double holds is refused in the user's language, like every refusal they may read.
      {"project_save", R"({"project":{"id":"p","total":1e400}})",
       "El número «1e400» es demasiado grande para Ledgora; no se guardó ni se envió nada."},
      {"google_export", R"({"clientConfig":"{}","title":"Libro","sheets":{}})",
       "invalid args `sheets` for command `google_export`: expected an array, found an object"},
      {"projects_load", R"([])", "invalid args for command `projects_load`: expected an object of named arguments, found an array"},
      {"projects_load", R"({"a":)", "invalid args for command `projects_load`: the arguments are not JSON"},
      {"borrar_todo", R"({})", "command borrar_todo not found"},
  };
  // Every refusal arrives as {"err": text}, and the command is never started.
  for (const auto& c : cases) {
    auto answer = call(c.command, c.args);
    EXPECT_EQ(answer.json(), json({{"err", c.error}})) << c.command << " " << c.args;
  }
  EXPECT_TRUE(dialog_.asked.empty()) << "no dialog opens for a call with bad arguments";

  // Raw bytes are an answer only where a command takes a file's bytes.
  auto uploaded = bridge().receive_upload(kUploadPath, kToken, platform::ByteBuffer(2));
  ASSERT_EQ(uploaded.status, 200);
  auto bytes_as_project = page_call(kToken, "project_save", "{}");
  bytes_as_project.bytes_name = "project";
  bytes_as_project.bytes_upload = uploaded.body;
  EXPECT_EQ(call_bridge(bridge(), main_, bytes_as_project).json(),
            json({{"err", "invalid args `project` for command `project_save`: expected a JSON value, found bytes"}}));
}

// A project whose member `hondo` holds `levels` - 1 arrays inside each other: `levels` in all.
std::string project_nested(const std::string& id, int levels) {
  // For example, levels = 3 gives "hondo":[[]]: the object plus two arrays.
  return R"({"id":")" + id + R"(","jurisdiction":"MX","schemaVersion":1,"hondo":)" + std::string(levels - 1, '[') +
         std::string(levels - 1, ']') + "}";
}

TEST_F(BridgeTest, DeepValuesAndHalfCharactersAreRefusedInSpanishAndWhatIsKeptLoadsAfterARestart) {
  const std::string deepest = project_nested("p64", kMaxJsonDepth);
  struct Case {
    std::string command;
    std::string args;
    std::string error;
  };
  const Case cases[] = {
      {"project_save", R"({"project":)" + project_nested("p65", kMaxJsonDepth + 1) + "}", std::string(messages::kJsonTooDeep)},
      {"project_save", R"({"project":)" + project_nested("p22000", 22000) + "}", std::string(messages::kJsonTooDeep)},
      {"project_save", R"({"project":{"id":"s","jurisdiction":"MX","schemaVersion":1,"nombre":"Papelería \ud83d"}})",
       std::string(messages::kHalfCharacterStart) + "Papelería \uFFFD" + std::string(messages::kHalfCharacterEnd)},
      {"chatgpt_ask", R"({"text":"¿Y el IVA? \ude00","context":"enero"})",
       std::string(messages::kHalfCharacterStart) + "¿Y el IVA? \uFFFD" + std::string(messages::kHalfCharacterEnd)},
      {"project_delete", R"({"id":)" + std::string(22000, '[') + std::string(22000, ']') + "}", std::string(messages::kJsonTooDeep)},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.command, c.args).json(), json({{"err", c.error}})) << c.args.substr(0, 80);
  EXPECT_EQ(call("projects_load", "{}").json(), json({{"ok", json::array()}})) << "nothing was written";

  // The deepest project the host accepts is stored, and read back by a new process's store.
  EXPECT_EQ(call("project_save", R"({"project":)" + deepest + "}").json(), json({{"ok", nullptr}}));
  // The bridge is dropped first and rebuilt by the next call, so that bridge uses the new states.
  // The store is then reopened from the same folder and keys, much as a new process would.
  bridge_.reset();
  states_ = SharedStates();
  auto reopened = RecordStore::open(dir_.path(), keys_);
  ASSERT_TRUE(reopened.ok()) << reopened.error();
  states_.manage(std::move(*reopened), std::make_shared<AccountLock>());
  EXPECT_EQ(call("projects_load", "{}").json(), json({{"ok", json::array({json::parse(deepest)})}}));
}

// With no account connected, the status reports nothing. A question is refused before any service
// is reached, and the blank question gets the size message. google_export rejects a config whose
// top level is "web", and no link is opened.
TEST_F(BridgeTest, AccountCommandsAnswerFromTheStoreWhenNoServiceIsNeeded) {
  EXPECT_EQ(call("chatgpt_status", "{}").json(),
            json::parse(R"({"ok":{"connected":false,"email":null,"model":null,"models":[]}})"));
  EXPECT_EQ(call("chatgpt_ask", R"({"text":"¿Cuánto IVA?","context":"enero"})").json(),
            json({{"err", "Primero conecta tu cuenta de ChatGPT."}}));
  EXPECT_EQ(call("chatgpt_ask", R"({"text":"  ","context":"enero"})").json(),
            json({{"err", "La pregunta o su contexto exceden el tamaño admitido."}}));
  EXPECT_EQ(call("chatgpt_disconnect", "{}").json(), json({{"ok", nullptr}}));
  EXPECT_EQ(call("google_export", R"({"clientConfig":"{\"web\":{}}","title":"Libro","sheets":[]})").json(),
            json({{"err", "Usa credenciales OAuth de tipo aplicación de escritorio (installed)."}}));
  EXPECT_TRUE(opened_.empty());
}

TEST_F(BridgeTest, CallsWithoutTheTokenOrFromAnotherDocumentAreRefusedBeforeDispatch) {
  const std::string project = R"({"project":{"id":"p1","jurisdiction":"MX","schemaVersion":1}})";
  struct Case {
    std::string token;
    std::string uri;
    std::string_view error;
  };
  const Case cases[] = {
      {"", "ledgora://app/index.html", messages::kCallWithoutToken},
      {std::string(kToken).substr(1), "ledgora://app/index.html", messages::kCallWithoutToken},
      {std::string(kToken, 63) + "0", "ledgora://app/index.html", messages::kCallWithoutToken},
      {kToken, "https://example.com/", messages::kCallFromOtherDocument},
      {kToken, "ledgora://apple/index.html", messages::kCallFromOtherDocument},
      {kToken, "", messages::kCallFromOtherDocument},
  };
  for (const auto& c : cases) {
    auto answer = call_bridge(bridge(), main_, page_call(c.token, "project_save", project, c.uri));
    EXPECT_EQ(answer.json(), json({{"err", c.error}})) << c.token << " " << c.uri;
  }
  EXPECT_EQ(call("projects_load", "{}").json(), json({{"ok", json::array()}})) << "nothing was saved";

  // Uploads carry the token too.
  platform::ByteBuffer bytes(3);
  // An upload carrying the wrong token gets HTTP 403.
  EXPECT_EQ(bridge().receive_upload(kUploadPath, "otro", std::move(bytes)).status, 403);
}

TEST_F(BridgeTest, EventLoopCommandsRunHereWorkerCommandsElsewhereAndAnswersComeBackHere) {
  std::thread::id ran_on, started_on, blocking_on;
  CommandTable table;
  table.add(Command{"here", CommandThread::event_loop, {}, [&](const CommandArgs&, CommandContext&) -> Result<Json> {
                      ran_on = std::this_thread::get_id();
                      return Json(1);
                    }, {}});
  table.add(Command{"there", CommandThread::worker, {{"n", ArgType::any}}, {},
                    [&](CommandArgs args, CommandContext& context, CommandDone done) {
                      started_on = std::this_thread::get_id();
                      // n is captured by value and done by copy because the blocking work runs
                      // after start has returned, when args no longer exists.
                      context.blocking([&, n = args["n"], done] {
                        blocking_on = std::this_thread::get_id();
                        done(Json(n));
                      });
                    }});
  CommandBridge bridge(std::move(table), states_, services(), kToken, "ledgora://app");
  const auto here = std::this_thread::get_id();

  auto first = call_bridge(bridge, main_, page_call(kToken, "here", "{}"));
  EXPECT_EQ(first.json(), json({{"ok", 1}}));
  EXPECT_EQ(ran_on, here);
  auto second = call_bridge(bridge, main_, page_call(kToken, "there", R"({"n":"dos"})"));
  EXPECT_EQ(second.json(), json({{"ok", "dos"}}));
  EXPECT_NE(started_on, here);
  EXPECT_NE(blocking_on, here);
  EXPECT_NE(blocking_on, started_on) << "blocking work has its own pool";
  // second.thread is the thread on which the answer was delivered.
  EXPECT_EQ(second.thread, here) << "answers are delivered on the window's thread";
}

TEST_F(BridgeTest, SaveExportTakesUploadedBytesOnceAndWritesThemWhereTheDialogSays) {
  test::TempDir out;
  dialog_.answer = out / "Informe.xlsx";
  std::string content = "PK\x03\x04 contenido del libro";
  platform::ByteBuffer bytes(content.size());
  std::memcpy(bytes.data(), content.data(), content.size());
  auto uploaded = bridge().receive_upload(kUploadPath, kToken, std::move(bytes));
  ASSERT_EQ(uploaded.status, 200);

  // Only name travels as JSON; data comes from the upload. The folder part of the name is dropped
  // from the dialog's default name.
  auto upload_call = page_call(kToken, "save_export", R"({"name":"reportes/Informe.xlsx"})");
  upload_call.bytes_name = "data";
  upload_call.bytes_upload = uploaded.body;
  auto answer = call_bridge(bridge(), main_, upload_call);
  EXPECT_EQ(answer.json(), json({{"ok", (out / "Informe.xlsx").string()}}));
  EXPECT_EQ(test::read_bytes(out / "Informe.xlsx"), content);
  ASSERT_EQ(dialog_.asked.size(), 1u);
  EXPECT_EQ(dialog_.asked[0].title, "Guardar copia de Ledgora");
  EXPECT_EQ(dialog_.asked[0].default_name, "Informe.xlsx");
  EXPECT_EQ(dialog_.thread, std::this_thread::get_id()) << "the dialog is shown on the window's thread";

  // The same upload cannot be used twice.
  EXPECT_EQ(call_bridge(bridge(), main_, upload_call).json(),
            json({{"err", "invalid args `data` for command `save_export`: the bytes did not reach the host"}}));

  // The ordinary array of byte values works as well; a cancelled dialog writes nothing.
  dialog_.answer.reset();
  // An empty name gets the default "Ledgora.xlsx". With no dialog answer set, the save is
  // cancelled and resolves with null.
  EXPECT_EQ(call("save_export", R"({"data":[0,127,255],"name":""})").json(), json({{"ok", nullptr}}));
  EXPECT_EQ(dialog_.asked.back().default_name, "Ledgora.xlsx");
}

TEST_F(BridgeTest, SaveExportRefusesMoreThan250MillionBytesBeforeAnyDialog) {
  const CommandTable table = application_commands();
  const Command* save = table.find("save_export");
  ASSERT_NE(save, nullptr);
  // The over-limit size runs first, while dialog_.asked is still empty, so that empty check proves
  // no dialog opened. The exact limit of 250,000,000 bytes is accepted and opens one dialog, which
  // is then cancelled.
  for (std::size_t size : {std::size_t{250'000'001}, std::size_t{250'000'000}}) {
    CommandArgs args;
    args.values["name"] = "a.xlsx";
    args.bytes.resize(size);
    std::optional<Result<Json>> outcome;
    auto pool = std::make_unique<ThreadPool>(1, 1);
    CommandContext ctx(states_, services(), *pool);
    // The command is started directly, without the bridge; the callback posts its result to main_,
    // and pump_until runs that queue until the result arrives.
    save->start(std::move(args), ctx, [&](Result<Json> r) { main_.post([&, r] { outcome = r; }); });
    ASSERT_TRUE(main_.pump_until([&] { return outcome.has_value(); }));
    if (size > 250'000'000) {
      ASSERT_FALSE(outcome->ok());
      EXPECT_EQ(outcome->error(), "El archivo supera el límite de exportación de 250 MB.");
      EXPECT_TRUE(dialog_.asked.empty());
    } else {
      ASSERT_TRUE(outcome->ok()) << outcome->error();
      EXPECT_EQ(outcome->value(), Json(nullptr)) << "cancelled in the dialog";
      EXPECT_EQ(dialog_.asked.size(), 1u);
    }
  }
}

TEST_F(BridgeTest, OpenExternalHandsTheLinkOnUnchangedOrRefusesIt) {
  EXPECT_EQ(call("open_external", R"({"url":"HTTPS://Example.com/Ruta?q=Año"})").json(), json({{"ok", nullptr}}));
  EXPECT_EQ(call("open_external", R"j({"url":"javascript:alert(1)"})j").json(), json({{"err", "Tipo de enlace no permitido."}}));
  EXPECT_EQ(call("open_external", R"({"url":"Visita la página del SAT"})").json(), json({{"err", "Enlace inválido."}}));
  // Only the accepted link reached open_uri, with its upper-case scheme and its "ñ" unchanged.
  EXPECT_EQ(opened_, std::vector<std::string>{"HTTPS://Example.com/Ruta?q=Año"});
}

TEST(PageScript, HoldsTheTokenAndTheChannelName) {
  std::string script = page_bridge_script(kToken, "ledgora", "ledgora://app");
  EXPECT_NE(script.find(std::string("\"") + kToken + "\""), std::string::npos);
  EXPECT_NE(script.find("messageHandlers[\"ledgora\"]"), std::string::npos);
  EXPECT_NE(script.find("Object.freeze({ invoke })"), std::string::npos);
  EXPECT_NE(script.find("\"ledgora://app/__ledgora/upload\""), std::string::npos) << "an absolute address for uploads";
  EXPECT_EQ(script.find("@"), std::string::npos) << "every marker was replaced";
}

// Only the length and the fact that two calls differ are checked; the characters themselves are
// not.
TEST(PageToken, IsFreshAnd64HexDigits) {
  auto a = new_page_token(), b = new_page_token();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->size(), 64u);
  EXPECT_NE(*a, *b);
}

}  // namespace
}  // namespace ledgora
