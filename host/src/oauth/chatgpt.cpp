/*
 * Runs the ChatGPT account commands: connect authorizes and leaves the result awaiting
 * confirmation, confirm stores it with the first listed model, status reads the stored connection,
 * and ask refreshes the credential, checks the plan scope and model, then streams one Responses
 * request. Every command but status holds the account lock for its whole run. The streamed body
 * passes chunk by chunk through AnswerStream: feed splits lines, handle_line picks data fields and
 * handle_event collects text deltas until the completion event; finish then reads any unterminated
 * last line and returns the text or why there is none.
 */
#include "chatgpt.hpp"

#include <algorithm>
#include <utility>

#include "../lib/canonical_json.hpp"
#include "../lib/json_text.hpp"
#include "service_answer.hpp"

namespace ledgora::oauth {
namespace {

// A line longer than this cannot be read into an answer the size limit admits; a service that
// never ends its line must not make the host hold it without bound.
constexpr std::size_t kMaxLineBytes = 4 * 1024 * 1024;

Failure refuse(std::string_view message) { return fail(std::string(message)); }

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Length of a Unicode white-space character at the start (or, with `back`, the end) of `text`.
std::size_t space_at(std::string_view text, bool back) {
  // The empty check also keeps front() and back() from being called on an empty view.
  if (text.empty()) return 0;
  // ASCII spaces take one byte; the others are matched as whole multi-byte sequences, so part of a
  // sequence is never trimmed.
  if (ascii_space(back ? text.back() : text.front())) return 1;
  static constexpr std::string_view kWide[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
      "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  // Returning the sequence's size lets trim_space and handle_line remove the whole character in
  // one step.
  for (std::string_view wide : kWide)
    if (back ? text.ends_with(wide) : text.starts_with(wide)) return wide.size();
  return 0;
}

Json request_body(const std::string& model, const std::string& text, const std::string& context) {
  // Question and context share one input text under two labelled headings; stream true makes the
  // answer arrive as the events AnswerStream reads.
  const std::string input = "Pregunta:\n" + text + "\n\nInformación seleccionada por el usuario:\n" + context;
  return Json{{"model", model},
              {"store", false},
              {"stream", true},
              {"instructions", kAssistantInstructions},
              {"input", Json::array({Json{{"role", "user"},
                                          {"content", Json::array({Json{{"type", "input_text"}, {"text", input}}})}}})}};
}

// The listed models of a catalogue in order; nothing when it has no `models` array.
std::optional<std::vector<ModelEntry>> read_models(const Json& catalogue) {
  // No models array gives nullopt, which list_models reports as kNoModelCatalogue; an array with
  // no listed entries gives an empty vector instead.
  if (!catalogue.is_object() || !catalogue.contains("models") || !catalogue["models"].is_array()) return std::nullopt;
  std::vector<ModelEntry> kept;
  for (const Json& entry : catalogue["models"]) {
    const Json* visibility = string_member(entry, "visibility");
    const Json* slug = string_member(entry, "slug");
    // Only entries with visibility exactly "list" and a string slug are kept; a missing display
    // name falls back to kDefaultModelName.
    if (!visibility || *visibility != "list" || !slug) continue;
    const Json* name = string_member(entry, "display_name");
    kept.push_back({slug->get<std::string>(), name ? name->get<std::string>() : std::string(messages::kDefaultModelName)});
  }
  return kept;
}

}  // namespace

// Front first, then back; an all-space text becomes empty, which chatgpt_ask and finish treat as
// no question or no answer.
std::string_view trim_space(std::string_view text) {
  while (std::size_t n = space_at(text, false)) text.remove_prefix(n);
  while (std::size_t n = space_at(text, true)) text.remove_suffix(n);
  return text;
}

Json status_json(const ChatgptStatus& status) {
  Json models = Json::array();
  for (const auto& m : status.models) models.push_back(Json{{"slug", m.slug}, {"display_name", m.display_name}});
  Json answer = Json::object();
  answer["connected"] = status.connected;
  // A missing email or model is written as JSON null, so both members are always present.
  answer["email"] = status.email ? Json(*status.email) : Json(nullptr);
  answer["model"] = status.model ? Json(*status.model) : Json(nullptr);
  answer["models"] = std::move(models);
  // confirm is absent rather than false when nothing awaits confirmation.
  if (status.awaiting_confirmation) answer["confirm"] = true;
  return answer;
}

Result<std::vector<ModelEntry>> list_models(const Endpoints& endpoints, const Credential& credential) {
  const HttpsClient client(endpoints.ca_file());
  auto answer = client.get_with_token(endpoints.openai_models(), credential.accessToken);
  // A failed request becomes kModelsUnreachable; the request's own error text is dropped.
  if (!answer) return refuse(messages::kModelsUnreachable);
  auto catalogue = read_service_json(*answer);
  if (!catalogue) return fail(catalogue.error());
  auto models = read_models(*catalogue);
  if (!models) return refuse(messages::kNoModelCatalogue);
  return std::move(*models);
}

Result<ChatgptStatus> chatgpt_status(RecordStore& store) {
  auto loaded = load_connection(store, ProviderKind::openai);
  if (!loaded) return fail(loaded.error());
  ChatgptStatus status;
  // Without a stored connection the status has connected false and no email or model.
  if (!loaded->has_value()) return status;
  const Credential& c = **loaded;
  // A record with an empty access token counts as not connected but still reports its email;
  // models stays empty because status sends nothing.
  status.connected = !c.accessToken.empty();
  status.email = c.email;
  if (!c.model.empty()) status.model = c.model;
  return status;
}

Result<ChatgptStatus> chatgpt_connect(RecordStore& store, AccountLock& lock, AwaitingConfirmation& awaiting,
                                      const AccountServices& services, bool new_account) {
  // Held to the end, so ask and confirm wait while the browser flow runs; clearing awaiting drops
  // any earlier unconfirmed authorization.
  AccountLock::Guard held = lock.acquire();
  awaiting.clear();

  // A client registered by a confirmed connection that did not finish, kept without tying any
  // account.
  std::optional<Credential> bare;
  // A pending record with a string clientId becomes a credential holding only that client id;
  // otherwise bare stays empty.
  auto pending = store.get_record("settings", kPendingRegistrationRecord);
  if (!pending) return fail(pending.error());
  if (pending->has_value()) {
    if (const Json* id = string_member(**pending, "clientId")) {
      bare.emplace();
      bare->clientId = id->get<std::string>();
    }
  }

  // With new_account the stored connection is ignored and only the bare client is passed on;
  // otherwise a stored connection replaces it.
  std::optional<Credential> existing = bare;
  if (!new_account) {
    auto loaded = load_connection(store, ProviderKind::openai);
    if (!loaded) return fail(loaded.error());
    if (loaded->has_value()) existing = std::move(*loaded);
  }

  AuthorizationInput input;
  input.existing = std::move(existing);
  input.store = &store;
  auto email = authorize_for_confirmation(input, services.authorization, awaiting);
  if (!email) return fail(email.error());
  ChatgptStatus answer;
  answer.email = std::move(*email);
  // connected stays false here: nothing is kept until chatgpt_confirm.
  answer.awaiting_confirmation = true;
  return answer;
}

Result<ChatgptStatus> chatgpt_confirm(RecordStore& store, AccountLock& lock, AwaitingConfirmation& awaiting,
                                      const AccountServices& services, bool keep) {
  AccountLock::Guard held = lock.acquire();
  auto settled = settle_confirmation(store, awaiting, ProviderKind::openai, keep);
  if (!settled) return fail(settled.error());
  // Nothing to keep: the status as stored is answered.
  if (!settled->has_value()) return chatgpt_status(store);

  Credential credential = std::move((*settled)->credential);
  // The connection is saved only after a non-empty model list comes back, so a failed or empty
  // catalogue stores nothing.
  auto models = list_models(services.authorization.endpoints, credential);
  if (!models) return fail(models.error());
  if (models->empty()) return refuse(messages::kNoModelAfterConnecting);
  credential.model = models->front().slug;
  if (auto saved = save_connection(store, ProviderKind::openai, credential); !saved) return fail(saved.error());
  // Removed only after the save succeeds, so a failed save leaves the registration for the next
  // attempt.
  if (auto removed = store.delete_record("settings", kPendingRegistrationRecord); !removed) return fail(removed.error());

  return ChatgptStatus{true, credential.email, credential.model, std::move(*models)};
}

Result<std::string> chatgpt_ask(RecordStore& store, AccountLock& lock, const AccountServices& services,
                                const std::string& text, const std::string& context) {
  // Checked before the lock, in bytes: a 20001-byte question, or one of only white space, is
  // refused.
  if (trim_space(text).empty() || text.size() > kMaxQuestionBytes || context.size() > kMaxContextBytes)
    return refuse(messages::kQuestionTooLarge);
  AccountLock::Guard held = lock.acquire();
  const Endpoints& endpoints = services.authorization.endpoints;

  auto loaded = load_connection(store, ProviderKind::openai);
  if (!loaded) return fail(loaded.error());
  if (!loaded->has_value()) return refuse(messages::kNotConnected);
  // The refreshed credential is the one checked for the plan scope and sent with the request.
  auto refreshed = refresh_connection(store, endpoints, ProviderKind::openai, std::move(**loaded), services.authorization.now);
  if (!refreshed) return fail(refreshed.error());
  Credential credential = std::move(*refreshed);
  if (!has_scope(credential.scopes, kPlanScope)) return refuse(messages::kNoPlanScope);

  auto models = list_models(endpoints, credential);
  if (!models) return fail(models.error());
  if (models->empty()) return refuse(messages::kNoModels);
  // A stored model missing from the list is replaced by the first listed one and saved before
  // asking.
  const bool listed = std::any_of(models->begin(), models->end(), [&](const ModelEntry& m) { return m.slug == credential.model; });
  if (!listed) {
    credential.model = models->front().slug;
    if (auto saved = save_connection(store, ProviderKind::openai, credential); !saved) return fail(saved.error());
  }

  // replace substitutes invalid UTF-8 in the question or context instead of throwing during dump.
  const std::string body = request_body(credential.model, text, context).dump(-1, ' ', false, Json::error_handler_t::replace);
  AnswerStream stream;
  std::optional<std::string> stopped_with;
  const HttpsClient client(endpoints.ca_file());
  auto end = client.post_json_stream(
      endpoints.openai_responses(), credential.accessToken, body,
      [&](std::string_view chunk) {
        // A message from feed is kept and reported only after the request returns.
        stopped_with = stream.feed(chunk);
        // After the completion event the service may go on sending, or hang: neither matters.
        return !stopped_with && !stream.completed();
      },
      services.stream);
  // Checked in order: no connection, non-2xx status with its refusal body, a feed error, a broken
  // stream, then finish.
  if (!end) return refuse(messages::kAskUnreachable);
  if (end->status < 200 || end->status > 299) {
    auto refusal = read_json(end->refusal_body);
    // A refusal body that is not JSON is passed on as null.
    return fail(service_error_message(end->status, refusal ? *refusal : Json(nullptr)));
  }
  if (stopped_with) return fail(*stopped_with);
  if (end->broken) return refuse(messages::kStreamBroken);
  return stream.finish();
}

std::optional<std::string> AnswerStream::feed(std::string_view chunk) {
  // Whatever follows the completion event is not part of the answer.
  if (completed_) return std::nullopt;
  pending_.append(chunk);
  // Lines end with LF, CR LF or a lone CR. The scan resumes where the last chunk's stopped, so a
  // long line that arrives in many small chunks is read once.
  std::size_t start = 0;
  // Example: a 10-byte unfinished line leaves scanned_ at 10, so the next chunk's scan starts at
  // byte 10, not 0.
  std::size_t at = scanned_;
  while (at < pending_.size() && !completed_) {
    const char c = pending_[at];
    if (c != '\n' && c != '\r') {
      ++at;
      continue;
    }
    // A CR at the end of what has arrived may be the first half of CR LF: wait for the next byte.
    if (c == '\r' && at + 1 == pending_.size()) break;
    if (auto failed = handle_line(std::string_view(pending_).substr(start, at - start))) return failed;
    // CR LF counts as one line end and advances two bytes; at + 1 is in range because a CR at the
    // end already broke out above.
    at += c == '\r' && pending_[at + 1] == '\n' ? 2 : 1;
    start = at;
  }
  // After completion the rest is dropped; otherwise only the unfinished line stays. Example:
  // pending "ab\ncd" handles "ab", then start 3 and at 5 leave "cd" with scanned_ 2; a held-back
  // CR stays unscanned and is read again with the next byte.
  if (completed_) {
    pending_.clear();
    scanned_ = 0;
  } else {
    pending_.erase(0, start);
    scanned_ = at - start;
  }
  // Both limits are checked after every chunk, so an oversized answer or endless line stops the
  // stream early.
  if (answer_.size() > kMaxAssistantAnswerBytes || pending_.size() > kMaxLineBytes) return std::string(messages::kAnswerTooLarge);
  return std::nullopt;
}

Result<std::string> AnswerStream::finish() {
  // The UTF-8 check comes before handle_line so a broken final line reports kLastLineInvalid
  // rather than kInvalidText; last is non-empty, so back() is in range.
  if (!pending_.empty() && !completed_) {
    std::string last = std::exchange(pending_, {});
    if (last.back() == '\r') last.pop_back();  // a lone CR that ended the stream ends its line
    if (!is_valid_utf8(last)) return refuse(messages::kLastLineInvalid);
    if (auto failed = handle_line(last)) return fail(*failed);
    if (answer_.size() > kMaxAssistantAnswerBytes) return refuse(messages::kAnswerTooLarge);
  }
  // Text without a completion event is refused even if deltas arrived, and a completed answer of
  // only white space is refused too.
  if (!completed_) return refuse(messages::kNoCompletion);
  if (trim_space(answer_).empty()) return refuse(messages::kEmptyAnswer);
  return answer_;
}

std::optional<std::string> AnswerStream::handle_line(std::string_view line) {
  // Invalid UTF-8 ends the stream on any line, data field or not.
  if (!is_valid_utf8(line)) return std::string(messages::kInvalidText);
  while (std::size_t n = space_at(line, true)) line.remove_suffix(n);
  // The `data` field, with or without the one space after its colon.
  constexpr std::string_view kData = "data:";
  // Other lines, such as event names, comments and blank separators, are ignored.
  if (!line.starts_with(kData)) return std::nullopt;
  line.remove_prefix(kData.size());
  if (line.starts_with(' ')) line.remove_prefix(1);
  return handle_event(line);
}

std::optional<std::string> AnswerStream::handle_event(std::string_view payload) {
  // Any other payload must be JSON; an event without a string type is skipped.
  if (payload == "[DONE]" || trim_space(payload).empty()) return std::nullopt;
  auto event = read_json(payload);
  if (!event) return std::string(messages::kBadEvent);
  const Json* type = string_member(*event, "type");
  if (!type) return std::nullopt;
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "response.output_text.delta") {
    // A delta without string text adds nothing.
    if (const Json* delta = string_member(*event, "delta")) answer_ += delta->get_ref<const std::string&>();
  } else if (kind == "response.completed") {
    completed_ = true;
  } else if (kind == "error" || kind == "response.failed" || kind == "response.incomplete") {
    // The error comes from response.error, else a top-level error, else the default code
    // incomplete_response, and is reported as if the service had answered 400.
    Json error = Json{{"code", "incomplete_response"}};
    const Json::json_pointer inner("/response/error");
    if (event->contains(inner))
      error = event->at(inner);
    else if (event->contains("error"))
      error = (*event)["error"];
    return service_error_message(400, Json{{"error", error}});
  }
  return std::nullopt;
}

}  // namespace ledgora::oauth
