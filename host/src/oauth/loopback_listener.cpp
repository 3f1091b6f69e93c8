#include "loopback_listener.hpp"

#include <asio.hpp>

#include <functional>
#include <list>

#include "../lib/canonical_json.hpp"
#include "url.hpp"

namespace ledgora::oauth {
namespace {

using asio::ip::tcp;
// Bytes taken per read into each connection's fixed buffer.
constexpr std::size_t kReadChunk = 2048;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' becomes a space and "%XY" with two hex digits becomes one byte; a '%' without two hex digits
// after it is kept as is, so "a%2Fb+c" gives "a/b c" and "%G1" stays "%G1".
std::string form_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

// Pairs split on '&'; a name without '=' gets an empty value. A name that appears twice after
// decoding refuses the whole query, so "state=a&state=b" yields nothing.
std::optional<CallbackParameters> decode_query(std::string_view query) {
  CallbackParameters params;
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Skips empty pairs such as the one in "a=1&&b=2".
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    std::string name = form_decode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : form_decode(pair.substr(eq + 1));
    if (!params.emplace(std::move(name), std::move(value)).second) return std::nullopt;
  }
  return params;
}

// `request` is the head up to the blank line; only its first line is read. Fields are runs of
// non-space characters, and those after the target, such as the HTTP version, are ignored.
std::optional<CallbackParameters> judge_callback_request(std::string_view request, std::string_view state) {
  if (!is_valid_utf8(request)) return std::nullopt;
  std::string_view line = request.substr(0, request.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string_view> fields;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && is_space(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  if (fields.size() < 2 || fields[0] != "GET") return std::nullopt;
  std::string_view target = fields[1];
  // Only a path target passes: an absolute URL, "*" or anything starting with "//" is refused.
  if (target.empty() || target[0] != '/' || (target.size() > 1 && target[1] == '/')) return std::nullopt;
  // The fixed origin lets the shared URL parser split path from query.
  auto url = parse_absolute_url("http://127.0.0.1" + std::string(target));
  if (!url || url->path != "/auth/callback") return std::nullopt;
  auto params = decode_query(url->query);
  if (!params) return std::nullopt;
  auto given = params->find("state");
  if (given == params->end() || given->second != state) return std::nullopt;
  auto code = params->find("code");
  // Either a non-empty code or an "error" parameter is needed, so "?state=s&error=access_denied"
  // is accepted and the caller sees the provider's refusal.
  if ((code == params->end() || code->second.empty()) && !params->contains("error")) return std::nullopt;
  return params;
}

// Content-Length is counted from the UTF-8 body bytes, and "Connection: close" matches the
// shutdown that follows every write.
std::string callback_response(bool accepted) {
  const std::string body =
      std::string("<!doctype html><html lang=es><meta charset=utf-8><title>Ledgora</title><body style=\"font:18px "
                  "system-ui;padding:60px;color:#103f36\"><h1>Ledgora</h1><p>") +
      std::string(accepted ? messages::kCallbackAccepted : messages::kCallbackRejected) + "</p></body></html>";
  return std::string("HTTP/1.1 ") + (accepted ? "200 OK" : "400 Bad Request") +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

struct LoopbackListener::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

LoopbackListener::LoopbackListener(std::unique_ptr<Impl> impl, std::uint16_t port) : impl_(std::move(impl)), port_(port) {}
LoopbackListener::~LoopbackListener() = default;

// Port 0 lets the system pick a free port, which `local_endpoint` then reads back.
Result<std::unique_ptr<LoopbackListener>> LoopbackListener::bind() {
  auto impl = std::make_unique<Impl>();
  asio::error_code ec;
  const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
  impl->acceptor.open(loopback.protocol(), ec);
  if (!ec) impl->acceptor.bind(loopback, ec);
  if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  // Failures to open, bind or listen share one sentence; only a failure to read the local endpoint
  // returns the system's text.
  if (ec) return fail(std::string(messages::kListenerUnavailable));
  auto local = impl->acceptor.local_endpoint(ec);
  if (ec) return fail(ec.message());
  return std::unique_ptr<LoopbackListener>(new LoopbackListener(std::move(impl), local.port()));
}

std::string LoopbackListener::redirect_uri() const { return "http://127.0.0.1:" + std::to_string(port_) + "/auth/callback"; }

Result<CallbackParameters> LoopbackListener::wait(std::string_view state, const ListenerTimings& timings) {
  asio::io_context& io = impl_->io;
  tcp::acceptor& acceptor = impl_->acceptor;
  // Set once by `finish`; every handler checks it first, so nothing acts after the wait is
  // decided.
  std::optional<Result<CallbackParameters>> outcome;
  asio::steady_timer overall(io, timings.deadline);
  asio::steady_timer watch(io);

  struct Connection {
    explicit Connection(asio::io_context& io) : socket(io), timer(io) {}
    tcp::socket socket;
    asio::steady_timer timer;  // the whole request must arrive within request_timeout, then the answer
    std::array<char, kReadChunk> chunk{};
    std::string request;
    std::size_t searched = 0;  // bytes of `request` already searched for the blank line
  };
  // Connections being served, oldest first. A client that holds its socket open cannot keep
  // anyone else waiting: every connection is served at once, and when too many are open the
  // oldest is dropped.
  std::list<std::shared_ptr<Connection>> open;

  // Cancels the connection's timer so its pending wait ends with an error instead of dropping it
  // again.
  auto drop = [&](const std::shared_ptr<Connection>& conn) {
    asio::error_code ignored;
    conn->timer.cancel();
    conn->socket.close(ignored);
    open.remove(conn);
  };

  // The first result wins. Cancelling both timers, closing the acceptor and every connection
  // leaves `io.run()` with nothing pending, so it returns.
  auto finish = [&](Result<CallbackParameters> result) {
    if (outcome) return;
    outcome = std::move(result);
    asio::error_code ignored;
    overall.cancel();
    watch.cancel();
    acceptor.close(ignored);
    while (!open.empty()) drop(open.front());
  };

  std::function<void()> accept_next;
  std::function<void(std::shared_ptr<Connection>)> read_more;

  auto answer = [&](std::shared_ptr<Connection> conn, std::optional<CallbackParameters> verdict) {
    // The page gets its own few seconds: a client that does not read it is dropped.
    conn->timer.expires_after(timings.request_timeout);
    conn->timer.async_wait([&, conn](const asio::error_code& ec) {
      if (!ec) drop(conn);
    });
    // Held by the completion handler so the buffer outlives the asynchronous write.
    auto response = std::make_shared<std::string>(callback_response(verdict.has_value()));
    asio::async_write(conn->socket, asio::buffer(*response),
                      [&, conn, response, verdict = std::move(verdict)](const asio::error_code&, std::size_t) mutable {
                        // A failure to deliver the page changes nothing.
                        asio::error_code ignored;
                        conn->socket.shutdown(tcp::socket::shutdown_both, ignored);
                        drop(conn);
                        // A rejected request (no verdict) never ends the wait, and a verdict that
                        // arrives after another outcome is discarded.
                        if (outcome) return;
                        if (verdict) finish(std::move(*verdict));
                      });
  };

  read_more = [&](std::shared_ptr<Connection> conn) {
    conn->socket.async_read_some(asio::buffer(conn->chunk), [&, conn](const asio::error_code& ec, std::size_t n) {
      if (outcome || !conn->socket.is_open()) return;
      if (ec) return answer(conn, std::nullopt);  // failed, out of time, or ended early
      conn->request.append(conn->chunk.data(), n);
      // A head longer than the limit is answered with the 400 page without being judged.
      if (conn->request.size() > kMaxCallbackRequestBytes) return answer(conn, std::nullopt);
      // The search resumes where the last one stopped (three bytes back, for a blank line split
      // across reads), so a request sent byte by byte costs no more than one sent whole.
      const std::size_t from = conn->searched >= 3 ? conn->searched - 3 : 0;
      const std::size_t blank = conn->request.size() < 4 ? std::string::npos : conn->request.find("\r\n\r\n", from);
      conn->searched = conn->request.size();
      if (blank == std::string::npos) return read_more(conn);
      // The head passed to the judge stops before the "\r\n\r\n".
      answer(conn, judge_callback_request(std::string_view(conn->request).substr(0, blank), state));
    });
  };

  accept_next = [&] {
    auto conn = std::make_shared<Connection>(io);
    acceptor.async_accept(conn->socket, [&, conn](const asio::error_code& ec) {
      if (outcome) return;
      // Transient accept errors just re-arm the accept; any other error ends the whole wait with a
      // failure.
      if (ec == asio::error::would_block || ec == asio::error::try_again || ec == asio::error::connection_aborted)
        return accept_next();
      if (ec) return finish(fail(std::string(messages::kAcceptFailed)));
      open.push_back(conn);
      // Keeps at most the limit of open connections by dropping the oldest.
      if (open.size() > kMaxOpenCallbackConnections) drop(open.front());
      conn->timer.expires_after(timings.request_timeout);
      conn->timer.async_wait([&, conn](const asio::error_code& timer_ec) {
        if (timer_ec || outcome) return;
        // Out of time: the pending read ends with an error and the 400 page goes out.
        asio::error_code ignored;
        conn->socket.cancel(ignored);
      });
      read_more(conn);
      // Accepting again at once lets a slow connection run alongside new ones.
      accept_next();
    });
  };

  overall.async_wait([&](const asio::error_code& ec) {
    if (!ec) finish(fail(std::string(messages::kAuthorizationTimedOut)));
  });
  std::function<void()> watch_next = [&] {
    // Without an abandoned check there is nothing to poll.
    if (!timings.abandoned) return;
    watch.expires_after(std::chrono::milliseconds(200));
    watch.async_wait([&](const asio::error_code& ec) {
      if (ec || outcome) return;
      if (timings.abandoned()) return finish(fail(std::string(messages::kAuthorizationTimedOut)));
      watch_next();
    });
  };
  watch_next();
  accept_next();
  // Needed because an io_context that has run out of work stays stopped until restarted.
  io.restart();
  io.run();
  asio::error_code ignored;
  acceptor.close(ignored);
  // If `io.run()` returns without any handler having recorded an outcome, the wait counts as an
  // accept failure.
  if (!outcome) return fail(std::string(messages::kAcceptFailed));
  return std::move(*outcome);
}

}  // namespace ledgora::oauth
