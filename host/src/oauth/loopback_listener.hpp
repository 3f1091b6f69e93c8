// The one-shot HTTP listener on 127.0.0.1 that receives the browser's redirect at the end of an
// authorization (RFC 8252 §7.3). Connections are served side by side, at most 64 at once (a new
// one beyond that drops the oldest): each is read (at most 16 KiB up to the blank line, the whole
// request within 5 seconds), judged, answered with a small page and closed, so that a client that
// holds a socket open keeps nobody else waiting. Anything that is not a GET of
// /auth/callback with this authorization's `state` and a `code` or an `error` gets the 400 page
// and the wait goes on, until the deadline.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../lib/result.hpp"

namespace asio {
class io_context;
}

namespace ledgora::oauth {

using CallbackParameters = std::map<std::string, std::string>;

namespace messages {
inline constexpr std::string_view kListenerUnavailable = "No se pudo abrir el retorno local de autorización.";
inline constexpr std::string_view kAcceptFailed = "No se pudo recibir la autorización.";
inline constexpr std::string_view kAuthorizationTimedOut =
    "La conexión venció después de cuatro minutos. Puedes volver a intentarlo.";
inline constexpr std::string_view kCallbackAccepted = "Puedes volver a Ledgora. Estamos comprobando la conexión.";
inline constexpr std::string_view kCallbackRejected = "Esta respuesta no pertenece a la solicitud de Ledgora.";
}  // namespace messages

inline constexpr std::size_t kMaxCallbackRequestBytes = 16384;
inline constexpr std::size_t kMaxOpenCallbackConnections = 64;

struct ListenerTimings {
  std::chrono::steady_clock::duration deadline = std::chrono::seconds(240);
  // For one connection's whole request, from its acceptance to its blank line; its answer gets as
  // long again.
  std::chrono::steady_clock::duration request_timeout = std::chrono::seconds(5);
  // Asked a few times a second: true ends the wait as if the deadline had passed (the window has
  // closed, and nobody is left to complete the authorization).
  std::function<bool()> abandoned;
};

class LoopbackListener {
 public:
  static Result<std::unique_ptr<LoopbackListener>> bind();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::uint16_t port() const { return port_; }
  // http://127.0.0.1:PORT/auth/callback
  std::string redirect_uri() const;

  // Serves connections until one is accepted (its parameters) or the deadline passes. The listener
  // stops listening on every outcome.
  Result<CallbackParameters> wait(std::string_view state, const ListenerTimings& timings = {});

 private:
  struct Impl;
  explicit LoopbackListener(std::unique_ptr<Impl> impl, std::uint16_t port);
  std::unique_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
};

// The verdict on one request read up to its blank line: the callback's parameters, or nothing.
std::optional<CallbackParameters> judge_callback_request(std::string_view request, std::string_view state);

// The whole HTTP answer to a callback connection.
std::string callback_response(bool accepted);

// application/x-www-form-urlencoded query text to parameters; nothing when a name repeats.
std::optional<CallbackParameters> decode_query(std::string_view query);

}  // namespace ledgora::oauth
