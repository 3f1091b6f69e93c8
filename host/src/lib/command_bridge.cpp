/*
 * Receives page calls on the window's thread, checks the session token and the calling document,
 * and dispatches each call to the command table. Event-loop commands run inline and reply at once.
 * Worker commands go to a two-thread pool, and their completion callback builds the reply envelope
 * there and posts only the delivery back to the window's thread. Large byte arguments arrive
 * earlier through receive_upload; they wait under a mutex in a short queue keyed by a random id
 * until read_args claims each one once. Time spent on the window's thread is added to one atomic
 * counter.
 */
#include "command_bridge.hpp"

#include <openssl/crypto.h>

#include <array>
#include <future>

#include "../platform/random.hpp"

namespace ledgora {
namespace {

// Adds the time spent in its scope to the shared counter when it is destroyed, so early returns
// are counted too.
class MainThreadClock {
 public:
  explicit MainThreadClock(std::atomic<long long>& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
  ~MainThreadClock() {
    total_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::atomic<long long>& total_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

bool same_token(std::string_view given, std::string_view expected) {
  // Lengths are compared first; CRYPTO_memcmp then takes the same time wherever the bytes differ.
  return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

std::optional<std::filesystem::path> CommandContext::ask_save_path(const platform::SaveDialogSpec& spec) {
  // The promise is shared so that the dialog's callback can still set it after this function has
  // returned because of close.
  auto answer = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
  auto future = answer->get_future();
  platform::SaveDialog* dialog = services_.save_dialog;
  if (!dialog) return std::nullopt;
  // The dialog is shown on the window's thread, while the calling thread only waits.
  services_.post_to_main([dialog, spec, answer] {
    dialog->ask(spec, [answer](std::optional<std::filesystem::path> chosen) { answer->set_value(std::move(chosen)); });
  });
  // Polling every 100 ms lets close() release a waiting blocking-pool thread even if the dialog
  // never answers.
  while (future.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout)
    if (closed_) return std::nullopt;
  return future.get();
}

// Member order matters here: blocking_ is built before context_, which keeps a reference to it.
CommandBridge::CommandBridge(CommandTable table, SharedStates& states, HostServices services, std::string token,
                             std::string origin)
    : table_(std::move(table)),
      token_(std::move(token)),
      origin_(std::move(origin)),
      blocking_(std::make_unique<ThreadPool>(0, 16)),
      context_(std::make_unique<CommandContext>(states, std::move(services), *blocking_)),
      workers_(std::make_unique<ThreadPool>(2, 2)) {}

CommandBridge::~CommandBridge() {
  // Closing first makes waits in ask_save_path end as cancelled; the workers go before the
  // blocking pool that their commands hand work to.
  context_->close();
  workers_.reset();
  blocking_.reset();
}

// Uploads wait here only between the page's post and its call; a page that never calls cannot
// make them pile up.
constexpr std::size_t kMaxPendingUploads = 4;

platform::SchemeResponse CommandBridge::receive_upload(std::string_view path, std::string_view token,
                                                       platform::ByteBuffer body) {
  MainThreadClock clock(main_thread_ns_);
  auto text = [](int status, std::string body) {
    return platform::SchemeResponse{status, "text/plain", {{"Content-Type", "text/plain"}}, std::move(body)};
  };
  if (path != kUploadPath) return text(404, "no encontrado");
  if (!same_token(token, token_)) return text(403, std::string(messages::kCallWithoutToken));
  // The upload's name is random rather than chosen by the page.
  auto id = new_page_token();
  if (!id) return text(500, id.error());
  std::lock_guard guard(uploads_mutex_);
  // With four uploads pending, a fifth post evicts the oldest, and that upload's later call fails
  // with "the bytes did not reach the host".
  if (uploads_.size() >= kMaxPendingUploads) uploads_.pop_front();
  uploads_.emplace_back(*id, std::move(body));
  return text(200, *id);
}

// The call's arguments, checked against the command. Bytes the page posted beforehand are taken
// here, which is never the window's thread for the commands that take them.
Result<CommandArgs> CommandBridge::read_args(const Command& command, platform::PageCall& call) {
  // The argument object is one level around the values it carries.
  if (auto shape = check_json_text(call.args_json, kMaxJsonDepth + 1); !shape) return fail(shape.error());
  // The text's shape and depth were checked above, so parsing runs without exceptions and only a
  // discarded result has to be tested.
  Json args = Json::parse(call.args_json, nullptr, false);
  if (args.is_discarded()) return fail(invalid_args_text(command.name, "", "the arguments are not JSON"));
  std::vector<std::uint8_t> bytes;
  if (!call.bytes_name.empty()) {
    std::optional<platform::ByteBuffer> upload;
    {
      std::lock_guard guard(uploads_mutex_);
      for (auto it = uploads_.begin(); it != uploads_.end(); ++it) {
        // Ids are compared in constant time, and a match is erased, so each upload serves one call
        // only.
        if (it->first.size() == call.bytes_upload.size() &&
            CRYPTO_memcmp(it->first.data(), call.bytes_upload.data(), it->first.size()) == 0) {
          upload = std::move(it->second);
          uploads_.erase(it);
          break;
        }
      }
    }
    if (!upload) return fail(invalid_args_text(command.name, call.bytes_name, "the bytes did not reach the host"));
    bytes.assign(upload->data(), upload->data() + upload->size());
  }
  // check_args receives the parsed arguments and the bytes under the name the page chose for them.
  return check_args(command, std::move(args), call.bytes_name, std::move(bytes));
}

void CommandBridge::handle(platform::PageCall call, platform::PageReply reply) {
  MainThreadClock clock(main_thread_ns_);
  // The token is checked first, then the document, then the command; every refusal answers through
  // the same envelope.
  if (!same_token(call.token, token_)) return reply(reply_envelope(fail(std::string(messages::kCallWithoutToken))));
  if (!is_application_document(call.page_uri, origin_))
    return reply(reply_envelope(fail(std::string(messages::kCallFromOtherDocument))));
  const Command* command = table_.find(call.command);
  if (!command) return reply(reply_envelope(fail("command " + call.command + " not found")));

  if (command->thread == CommandThread::event_loop) {
    auto checked = read_args(*command, call);
    if (!checked) return reply(reply_envelope(fail(checked.error())));
    // The initial value is replaced on both paths below, and an exception from run becomes an
    // error reply.
    Result<Json> result = fail("");
    try {
      result = command->run(*checked, *context_);
    } catch (const std::exception& e) {
      result = fail(e.what());
    }
    return reply(reply_envelope(result));
  }

  // Worker commands: even the arguments are read off the window's thread, since they may be large.
  workers_->submit([this, command, call = std::move(call), reply = std::move(reply)]() mutable {
    // The reply is held in a shared pointer so that every copy of done calls the same callback.
    auto deliver = std::make_shared<platform::PageReply>(std::move(reply));
    CommandDone done = [this, deliver](Result<Json> result) {
      std::string envelope = reply_envelope(result);  // serialised here, off the window's thread
      // Only the delivery runs on the window's thread, and that time is counted again there.
      context_->services().post_to_main([this, deliver, envelope = std::move(envelope)] {
        MainThreadClock clock(main_thread_ns_);
        (*deliver)(envelope);
      });
    };
    auto checked = read_args(*command, call);
    if (!checked) return done(fail(checked.error()));
    try {
      command->start(std::move(*checked), *context_, done);
    } catch (const std::exception& e) {
      done(fail(e.what()));
    }
  });
}

Result<std::string> new_page_token() {
  std::array<std::uint8_t, 32> bytes{};
  if (auto r = platform::fill_random(bytes); !r) return fail(r.error());
  std::string hex;
  // Each byte gives two lowercase hex digits, 64 characters in all.
  for (auto b : bytes) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
  return hex;
}

std::string reply_envelope(const Result<Json>& result) {
  Json envelope = Json::object();
  if (result.ok())
    envelope["ok"] = result.value();
  else
    envelope["err"] = result.error();
  // The replace handler substitutes invalid UTF-8 in an error text instead of throwing, so an
  // envelope is always produced.
  return envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_application_document(std::string_view uri, std::string_view origin) {
  // Accepts the origin itself, or the origin followed by "/", "?" or "#": with origin O, "O/x" and
  // "O#y" pass, while "Ox" is refused even though it shares the prefix.
  if (uri.size() <= origin.size() || uri.substr(0, origin.size()) != origin) return uri == origin;
  char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

std::string page_bridge_script(std::string_view token, std::string_view handler_name, std::string_view origin) {
  std::string script = R"JS((() => {
  'use strict';
  if (window.top !== window || Object.prototype.hasOwnProperty.call(window, 'ledgoraHost')) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[@HANDLER@];
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const token = @TOKEN@;
  const Bytes = Uint8Array;
  const fetchFn = window.fetch.bind(window);
  const upload = (bytes) =>
    fetchFn(@UPLOAD@, { method: 'POST', body: bytes, headers: { @HEADER@: token, 'X-Ledgora-Length': String(bytes.byteLength) } }).then((response) =>
      response.ok ? response.text() : response.text().then((text) => PromiseCtor.reject(text)));
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const own = Object.prototype.hasOwnProperty;
  const keys = Object.keys;
  const PromiseCtor = Promise;
  // One argument that is a byte array is posted to the application origin first and the call
  // names the upload: the window's thread then never parses or copies a large file.
  const invoke = (command, args) => {
    let message;
    let bytes = null;
    try {
      const named = args === undefined || args === null ? {} : args;
      let bytesName = '';
      let plain = named;
      if (typeof named === 'object' && !Array.isArray(named)) {
        plain = {};
        for (const key of keys(named)) {
          const value = named[key];
          if (bytes === null && value instanceof Bytes) {
            bytesName = key;
            bytes = value;
          } else {
            plain[key] = value;
          }
        }
      }
      message = { t: token, c: String(command), a: stringify(plain), n: bytesName, b: '' };
    } catch (failure) {
      return PromiseCtor.reject(String(failure && failure.message ? failure.message : failure));
    }
    const sent = bytes === null ? post(message) : upload(bytes).then((id) => post({ ...message, b: id }));
    return sent.then((text) => {
      const answer = parse(text);
      if (own.call(answer, 'err')) throw answer.err;
      return answer.ok;
    });
  };
  Object.defineProperty(window, 'ledgoraHost', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)JS";
  // Each marker occurs once in the script, and only its first occurrence is replaced.
  auto replace = [&](std::string_view marker, const std::string& text) {
    script.replace(script.find(marker), marker.size(), text);
  };
  // Values go in as JSON string literals, which are also valid JavaScript strings, so any quotes
  // and backslashes in them arrive escaped.
  replace("@HANDLER@", Json(std::string(handler_name)).dump());
  replace("@TOKEN@", Json(std::string(token)).dump());
  replace("@UPLOAD@", Json(std::string(origin) + std::string(kUploadPath)).dump());
  replace("@HEADER@", Json(std::string(kUploadTokenHeader)).dump());
  return script;
}

}  // namespace ledgora
