// The loopback listener with real sockets: every request that is not this authorization's
// callback gets the 400 page and the wait goes on; the right callback still gets through.
#include "oauth/loopback_listener.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/resource.h>

#include <asio.hpp>
#include <deque>
#include <future>
#include <random>
#include <thread>

namespace ledgora::oauth {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;

// The state the listener waits for in every fixture test. Requests that carry it in any other
// form, or carry another value, are the ones expected to be refused.
constexpr const char* kState = "estado-de-esta-solicitud-0123456789abcdefgh";

// Sends `bytes` (in pieces `gap` apart when `pieces` > 1) and reads the answer to its end.
std::string send_request(std::uint16_t port, const std::string& bytes, int pieces = 1, std::chrono::milliseconds gap = 0ms) {
  // Each call opens its own io_context and blocking socket, so concurrent callers in the fuzz test
  // share nothing.
  asio::io_context io;
  tcp::socket socket(io);
  asio::error_code ec;
  socket.connect({asio::ip::address_v4::loopback(), port}, ec);
  // A connection failure is returned as text starting with "no connection". Tests look for it with
  // rfind(..., 0) to show the port is closed.
  if (ec) return "no connection: " + ec.message();
  // The +1 keeps the number of writes at most `pieces`: 100 bytes in 5 pieces gives writes of 21,
  // 21, 21, 21 and 16 bytes.
  const std::size_t piece = bytes.size() / static_cast<std::size_t>(pieces) + 1;
  for (std::size_t at = 0; at < bytes.size() && !ec; at += piece) {
    asio::write(socket, asio::buffer(bytes.data() + at, std::min(piece, bytes.size() - at)), ec);
    // The gap also follows the last piece, so a split request takes pieces times gap before
    // reading starts.
    if (gap.count()) std::this_thread::sleep_for(gap);
  }
  std::string answer;
  std::array<char, 4096> chunk{};
  // Reads until any error, end of stream included, so the call returns only once the listener
  // closes the connection. The answer is then the whole response.
  for (;;) {
    std::size_t n = socket.read_some(asio::buffer(chunk), ec);
    if (ec) break;
    answer.append(chunk.data(), n);
  }
  return answer;
}

// A complete request: one request line, a Host header and the blank line that ends the head.
std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// An exact comparison with the 400 page, so a partial page, or a close with nothing sent, counts
// as not rejected.
bool rejected(const std::string& answer) {
  return answer == callback_response(false);
}

TEST(CallbackResponse, IsTheFixedPage) {
  const std::string body =
      "<!doctype html><html lang=es><meta charset=utf-8><title>Ledgora</title><body style=\"font:18px "
      "system-ui;padding:60px;color:#103f36\"><h1>Ledgora</h1><p>Puedes volver a Ledgora. Estamos comprobando la "
      "conexión.</p></body></html>";
  // Content-Length must equal the body's size in bytes, which counts the UTF-8 accented letter as
  // two. Connection: close matches send_request reading to the end of the stream.
  EXPECT_EQ(callback_response(true), "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  EXPECT_NE(callback_response(false).find("HTTP/1.1 400 Bad Request\r\n"), std::string::npos);
  EXPECT_NE(callback_response(false).find("<p>Esta respuesta no pertenece a la solicitud de Ledgora.</p>"), std::string::npos);
}

// The verdict comes from the first line alone, so several cases carry no headers or blank line at
// all.
TEST(CallbackRequest, IsJudgedByItsFirstLineAlone) {
  const std::string s = kState;
  // Differs from the real state only in its last character, so comparing just a prefix would
  // accept it.
  const std::string wrong_state = s.substr(0, s.size() - 1) + "x";
  struct Case {
    std::string request;
    bool accepted;
  };
  // Accepted: tabs and extra spaces between the parts, parameters in any order, an error in place
  // of a code (even an empty one), and a "." path segment. Refused: other paths, a trailing slash,
  // a repeated state, no code or error, an empty code, a doubled leading slash, an absolute URL,
  // other or lower-case methods, a missing target, a raw 0xff byte, and empty input.
  const Case cases[] = {
      {get("/auth/callback?state=" + s + "&code=abc"), true},
      {"GET\t/auth/callback?code=abc&state=" + s + "   HTTP/1.1\r\n", true},
      {get("/auth/callback?state=" + s + "&error=access_denied"), true},
      {get("/auth/callback?state=" + s + "&error="), true},
      {get("/auth/./callback?state=" + s + "&code=c+d%20e"), true},
      {get("/favicon.ico"), false},
      {get("/"), false},
      {get("/auth/callback/?state=" + s + "&code=abc"), false},
      {get("/auth/callback?state=" + wrong_state + "&code=abc"), false},
      {get("/auth/callback?state=" + s + "&state=" + s + "&code=abc"), false},
      {get("/auth/callback?state=" + s), false},
      {get("/auth/callback?state=" + s + "&code="), false},
      {get("/auth/callback?code=abc"), false},
      {get("//auth/callback?state=" + s + "&code=abc"), false},
      {get("http://127.0.0.1/auth/callback?state=" + s + "&code=abc"), false},
      {"POST /auth/callback?state=" + s + "&code=abc HTTP/1.1\r\n", false},
      {"get /auth/callback?state=" + s + "&code=abc HTTP/1.1\r\n", false},
      {"GET\r\n", false},
      {"GET /auth/callback?state=" + s + "&code=\xff HTTP/1.1\r\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto verdict = judge_callback_request(c.request, s);
    EXPECT_EQ(verdict.has_value(), c.accepted) << c.request;
  }
  // Parameters are percent-decoded with "+" read as a space: "c+d%20e" gives "c d e" and "x%2By"
  // gives "x+y". Parameters besides state and code, such as client_id, are returned too.
  auto params = judge_callback_request(get("/auth/./callback?state=" + s + "&code=c+d%20e&client_id=x%2By"), s);
  ASSERT_TRUE(params);
  EXPECT_EQ(params->at("code"), "c d e");
  EXPECT_EQ(params->at("client_id"), "x+y");
}

class ListenerTest : public testing::Test {
 protected:
  // Each call binds a fresh listener on a port the system picks and runs wait on another thread,
  // so the test thread can act as the browser; {} passes default timings.
  void start(ListenerTimings timings) {
    auto bound = LoopbackListener::bind();
    ASSERT_TRUE(bound.ok()) << bound.error();
    listener_ = std::move(*bound);
    port_ = listener_->port();
    // The lambda reaches listener_ through this, so the listener must outlive the wait. waiting_
    // is declared after listener_ and so is destroyed first, and a future from std::async blocks
    // in its destructor until wait returns.
    waiting_ = std::async(std::launch::async, [this, timings] { return listener_->wait(kState, timings); });
  }
  Result<CallbackParameters> outcome() {
    // Bounds the test at thirty seconds; past that the failure is recorded, though get() still
    // blocks until wait returns.
    EXPECT_EQ(waiting_.wait_for(30s), std::future_status::ready);
    return waiting_.get();
  }

  std::unique_ptr<LoopbackListener> listener_;
  std::uint16_t port_ = 0;
  std::future<Result<CallbackParameters>> waiting_;
};

TEST_F(ListenerTest, RefusesEverythingButTheCallbackAndThenAcceptsIt) {
  start({});
  // The redirect address uses the numeric loopback address and the bound port.
  EXPECT_EQ(listener_->redirect_uri(), "http://127.0.0.1:" + std::to_string(port_) + "/auth/callback");
  const std::string s = kState;
  const std::string wrong = s.substr(0, s.size() - 1) + "x";
  // Every entry must get the 400 page while the same wait goes on. The last two never send the
  // blank line, and the 17000-byte header is also past the 16384 bytes the loop below treats as
  // oversized.
  const std::string refused[] = {
      get("/favicon.ico"),
      get("/auth/callback?state=" + wrong + "&code=abc"),
      get("/auth/callback?state=" + s + "&state=" + s + "&code=abc"),
      get("/auth/callback?state=" + s),
      "POST /auth/callback?state=" + s + "&code=abc HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
      "GET /auth/callback?state=" + s + "&code=\xc3\x28 HTTP/1.1\r\n\r\n",
      "GET /auth/callback?state=" + s + "&code=abc HTTP/1.1\r\nX: " + std::string(17000, 'a'),  // no blank line
      "GET /auth/callback?state=" + s + "&code=abc HTTP/1.1\r\n",  // ends before the blank line
  };
  for (const auto& request : refused) {
    // Requests that are oversized or never end their head are sent raw and followed by a send
    // shutdown. The listener then sees the end of the stream at once instead of waiting out its
    // deadline; send_request never half-closes.
    std::string answer = request.size() > 16384 || request.find("\r\n\r\n") == std::string::npos
                             ? [&] {
                                 asio::io_context io;
                                 tcp::socket socket(io);
                                 socket.connect({asio::ip::address_v4::loopback(), port_});
                                 asio::write(socket, asio::buffer(request));
                                 socket.shutdown(tcp::socket::shutdown_send);  // the end of the stream
                                 std::string got;
                                 asio::error_code ec;
                                 std::array<char, 4096> chunk{};
                                 for (std::size_t n; (n = socket.read_some(asio::buffer(chunk), ec)), !ec;) got.append(chunk.data(), n);
                                 return got;
                               }()
                             : send_request(port_, request);
    // None of these ends the wait, as the callback accepted afterwards shows.
    EXPECT_TRUE(rejected(answer)) << request.substr(0, 80) << " → " << answer.substr(0, 40);
  }
  // A request that arrives in pieces is read whole.
  EXPECT_EQ(send_request(port_, get("/auth/callback?state=" + s + "&code=abc&client_id=reg"), 5, 50ms), callback_response(true));
  // The accepted parameters include client_id, so parameters besides state and code are passed
  // through.
  auto params = outcome();
  ASSERT_TRUE(params.ok()) << params.error();
  EXPECT_EQ(params->at("code"), "abc");
  EXPECT_EQ(params->at("client_id"), "reg");
  // After one accepted callback the listener stops listening, so a new connection fails.
  EXPECT_NE(send_request(port_, get("/auth/callback")).rfind("no connection", 0), std::string::npos) << "the port is closed";
}

// A request line with no blank line and no further bytes is held for about five seconds and then
// answered with the 400 page; the bounds allow for scheduling.
TEST_F(ListenerTest, ASilentClientGetsThe400PageAfterFiveSecondsAndTheNextOneIsServed) {
  start({});
  asio::io_context io;
  tcp::socket silent(io);
  silent.connect({asio::ip::address_v4::loopback(), port_});
  asio::write(silent, asio::buffer(std::string("GET /auth/callback?state=") + kState + "&code=abc HTTP/1.1\r\n"));
  const auto started = std::chrono::steady_clock::now();
  std::string answer;
  asio::error_code ec;
  std::array<char, 4096> chunk{};
  for (std::size_t n; (n = silent.read_some(asio::buffer(chunk), ec)), !ec;) answer.append(chunk.data(), n);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(rejected(answer)) << answer;
  EXPECT_GE(waited, 4500ms);
  EXPECT_LT(waited, 8s);
  // The wait goes on after the silent client, and a callback that carries error instead of code is
  // accepted and returned.
  EXPECT_EQ(send_request(port_, get(std::string("/auth/callback?state=") + kState + "&error=access_denied")), callback_response(true));
  auto params = outcome();
  ASSERT_TRUE(params.ok());
  EXPECT_EQ(params->at("error"), "access_denied");
}

// Reads whatever `socket` receives until the other end closes it.
std::string read_to_end(tcp::socket& socket) {
  std::string got;
  asio::error_code ec;
  std::array<char, 4096> chunk{};
  for (std::size_t n; (n = socket.read_some(asio::buffer(chunk), ec)), !ec;) got.append(chunk.data(), n);
  return got;
}

// A client that sends its request a byte a second is never silent for five seconds, yet its
// whole request must arrive within five; meanwhile, and while a thousand other connections sit
// idle, the real callback is answered at once.
TEST_F(ListenerTest, SlowAndIdleClientsDoNotHoldUpTheCallback) {
  start({});
  const std::string slow_request = get(std::string("/auth/callback?state=") + kState + "&code=lento");
  // Each call starts a client on its own thread. A writer sends the request a byte a second while
  // this thread reads until the listener closes; setting stop then ends the writer, which is
  // joined before the socket goes away.
  auto trickle = [&](std::shared_ptr<std::atomic<bool>> stop) {
    return std::async(std::launch::async, [this, stop, slow_request] {
      asio::io_context io;
      tcp::socket socket(io);
      socket.connect({asio::ip::address_v4::loopback(), port_});
      const auto started = std::chrono::steady_clock::now();
      std::thread writer([&] {
        asio::error_code ec;
        // At one byte a second the request would take far longer than five seconds, so only a
        // deadline on the whole request, not one per read, can close it.
        for (std::size_t i = 0; i < slow_request.size() && !*stop && !ec; ++i) {
          asio::write(socket, asio::buffer(&slow_request[i], 1), ec);
          std::this_thread::sleep_for(1s);
        }
      });
      std::string answer = read_to_end(socket);
      const auto took = std::chrono::steady_clock::now() - started;
      *stop = true;
      // Joining before the lambda returns keeps the writer from using the socket after it is
      // destroyed.
      writer.join();
      return std::pair{answer, took};
    });
  };

  // The whole request has five seconds, not each read.
  auto alone = trickle(std::make_shared<std::atomic<bool>>(false));
  auto [answer, took] = alone.get();
  EXPECT_TRUE(rejected(answer)) << answer;
  // The slow client is cut about five seconds after connecting; the upper bound allows for the
  // one-second gap between writes.
  EXPECT_GE(took, 4500ms);
  EXPECT_LT(took, 7s);

  // Now a slow client and a crowd of idle ones hold sockets while the callback arrives.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto slow = trickle(stop);
  // Raises the soft limit on open files to at least min(hard limit, 4096) so a thousand idle
  // sockets fit in this process; the calls' results are not checked.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
  setrlimit(RLIMIT_NOFILE, &files);
  // Leaves 200 descriptors spare, or uses 100 when the limit is 300 or less: a limit of 1024 gives
  // 824 idle connections, and 4096 gives 1000.
  const std::size_t crowd = std::min<std::size_t>(1000, files.rlim_cur > 300 ? files.rlim_cur - 200 : 100);
  asio::io_context io;
  std::vector<tcp::socket> idle;
  for (std::size_t i = 0; i < crowd; ++i) {
    idle.emplace_back(io);
    asio::error_code ec;
    idle.back().connect({asio::ip::address_v4::loopback(), port_}, ec);
    // Every idle connection must be accepted at the TCP level; none of them sends anything.
    ASSERT_FALSE(ec) << i << ": " << ec.message();
  }
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(send_request(port_, get(std::string("/auth/callback?state=") + kState + "&code=correcto")), callback_response(true));
  // Two seconds is far below the five-second per-request deadline, so the callback was not queued
  // behind the idle or slow clients.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s) << "answered at once, with " << crowd << " idle connections";
  auto params = outcome();
  ASSERT_TRUE(params.ok()) << params.error();
  EXPECT_EQ(params->at("code"), "correcto");
  *stop = true;
  // Stopping the writer lets the slow client's task finish; the listener closed that connection
  // when the callback came, without the 400 page.
  EXPECT_FALSE(rejected(slow.get().first)) << "the slow client is dropped without a page once the callback came";
}

// Clients that keep the listener full: `count` connections, each opened again as soon as the
// listener closes it; silent, or sending a request a byte a second that never ends.
class Crowd {
 public:
  // Every connection is started before io_ runs on its own thread. From then on every handler, and
  // so every change to members_ and stopping_, happens on that one thread.
  Crowd(std::uint16_t port, std::size_t count, bool trickle) : port_(port), trickle_(trickle) {
    for (std::size_t i = 0; i < count; ++i) open();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Crowd() {
    // Posting the shutdown runs it on the io thread, so members_ is never touched by two threads.
    // Closing each socket and cancelling its timer ends the pending operations, stopping_ stops
    // their handlers from reconnecting, and run() returns once no work is left, so join completes.
    asio::post(io_, [this] {
      stopping_ = true;
      for (auto& member : members_) {
        asio::error_code ignored;
        member->socket.close(ignored);
        member->timer.cancel();
      }
    });
    thread_.join();
  }
  // Connections the listener closed after sending its 400 page, and ones it closed without a word.
  std::size_t answered() const { return answered_; }
  std::size_t cut() const { return cut_; }

 private:
  // Each member is held by shared_ptr in members_ and in every pending handler. Its socket, timer
  // and buffer therefore stay alive until the last handler runs, even after reopen erases it.
  struct Member {
    explicit Member(asio::io_context& io) : socket(io), timer(io) {}
    tcp::socket socket;
    asio::steady_timer timer;
    std::array<char, 512> chunk{};
    std::string got;
    std::size_t sent = 0;
  };

  void open() {
    auto member = std::make_shared<Member>(io_);
    members_.push_back(member);
    // A failed connect is retried at once through reopen.
    member->socket.async_connect({asio::ip::address_v4::loopback(), port_}, [this, member](const asio::error_code& ec) {
      if (stopping_) return;
      if (ec) return reopen(member);
      read(member);
      // Reading starts first, so a close by the listener is seen whether or not the member sends
      // anything.
      if (trickle_) drip(member);
    });
  }
  // Replaces a finished member: cancels its timer, closes its socket, removes it from members_ and
  // opens a new connection, so the count stays constant until stopping.
  void reopen(const std::shared_ptr<Member>& member) {
    asio::error_code ignored;
    member->timer.cancel();
    member->socket.close(ignored);
    std::erase(members_, member);
    if (!stopping_) open();
  }
  void read(const std::shared_ptr<Member>& member) {
    member->socket.async_read_some(asio::buffer(member->chunk), [this, member](const asio::error_code& ec, std::size_t n) {
      if (stopping_) return;
      if (!ec) {
        member->got.append(member->chunk.data(), n);
        return read(member);
      }
      // Any error ends the member. If it had received bytes it was answered with the 400 page;
      // otherwise it was cut without a word.
      ++(member->got.empty() ? cut_ : answered_);
      reopen(member);
    });
  }
  void drip(const std::shared_ptr<Member>& member) {
    // Built once: the request line never reaches a space or line end, and it is cycled modulo its
    // length, so the request never completes.
    static const std::string endless = std::string("GET /auth/callback?state=") + kState + "&code=" + std::string(400, 'x');
    const char byte = endless[member->sent++ % endless.size()];
    // The byte lives in a shared_ptr captured by the write handler, so the buffer stays valid
    // until the write completes.
    auto one = std::make_shared<char>(byte);
    asio::async_write(member->socket, asio::buffer(one.get(), 1), [one](const asio::error_code&, std::size_t) {});
    member->timer.expires_after(1s);
    member->timer.async_wait([this, member](const asio::error_code& ec) {
      // The next byte goes out only if the timer was not cancelled, the crowd is not stopping and
      // the socket is open. A close by the listener shows up through read, not here.
      if (!ec && !stopping_ && member->socket.is_open()) drip(member);
    });
  }

  std::uint16_t port_;
  bool trickle_;
  asio::io_context io_;
  std::vector<std::shared_ptr<Member>> members_;
  bool stopping_ = false;
  // Atomic because the test thread reads them while the io thread increments them.
  std::atomic<std::size_t> answered_{0};
  std::atomic<std::size_t> cut_{0};
  std::thread thread_;
};

// A stream of new connections, as fast as they can be opened, each held (the latest thousand).
class Flood {
 public:
  // Blocking connects in a loop on the flood's own thread; connect errors are ignored and still
  // counted. At most 1000 sockets are held, so the oldest is closed as each new one arrives, which
  // keeps the process's descriptors bounded.
  explicit Flood(std::uint16_t port) : thread_([this, port] {
    asio::io_context io;
    std::deque<tcp::socket> held;
    while (!stop_) {
      held.emplace_back(io);
      asio::error_code ec;
      held.back().connect({asio::ip::address_v4::loopback(), port}, ec);
      ++made_;
      if (held.size() > 1000) held.pop_front();
    }
  }) {}
  // stop_ is checked once per connect, so the destructor waits at most for the connect in
  // progress.
  ~Flood() {
    stop_ = true;
    thread_.join();
  }
  std::size_t made() const { return made_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> made_{0};
  std::thread thread_;
};

// Slots taken by clients that never finish a request are freed by each one's total deadline, and
// a new connection beyond the bound pushes out the oldest: held full by silent clients, by slow
// ones or by a stream of new connections, the listener still answers the real callback at once.
TEST_F(ListenerTest, AFullListenerStillAnswersTheCallbackAtOnce) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
  setrlimit(RLIMIT_NOFILE, &files);
  // The flood holds up to a thousand sockets on top of the listener's own, so the test needs well
  // over that many descriptors.
  ASSERT_GT(files.rlim_cur, 1300u) << "too few files for the flood";

  // Each kind gets a fresh listener from start. Its crowd or flood is destroyed at the end of the
  // iteration, after the callback has been accepted.
  for (const std::string crowd : {"silent", "slow", "flood"}) {
    SCOPED_TRACE(crowd);
    start({});
    std::unique_ptr<Crowd> full;
    std::unique_ptr<Flood> flood;
    if (crowd == "flood")
      flood = std::make_unique<Flood>(port_);
    else
      full = std::make_unique<Crowd>(port_, kMaxOpenCallbackConnections, crowd == "slow");
    // Past one request deadline: every slot has been taken, freed and taken again.
    std::this_thread::sleep_for(7s);
    if (full) {
      // Over seven seconds every slot passes its deadline at least once, so each client has been
      // closed with the 400 page at least once.
      EXPECT_GE(full->answered(), kMaxOpenCallbackConnections) << "each client was closed by its deadline, with the 400 page";
      EXPECT_EQ(full->cut(), 0u) << "at the bound, nobody was pushed out";
    } else {
      // More than twice the bound means new connections kept arriving past the bound, pushing out
      // older ones.
      EXPECT_GT(flood->made(), 2 * kMaxOpenCallbackConnections);
    }

    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(send_request(port_, get(std::string("/auth/callback?state=") + kState + "&code=correcto")), callback_response(true));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s) << "answered at once";
    auto params = outcome();
    ASSERT_TRUE(params.ok()) << params.error();
    EXPECT_EQ(params->at("code"), "correcto");
  }
}

// With these timings the wait ends on its 1.5-second deadline while a client still has time left
// to finish its request. The outcome is kAuthorizationTimedOut, well under four seconds.
TEST_F(ListenerTest, TheDeadlineEndsTheWaitEvenWhileAClientIsBeingRead) {
  start({std::chrono::milliseconds(1500), std::chrono::seconds(5)});
  asio::io_context io;
  tcp::socket slow(io);
  slow.connect({asio::ip::address_v4::loopback(), port_});
  // A partial request line keeps the listener reading this client when the deadline passes.
  asio::write(slow, asio::buffer(std::string("GET /auth/callback?sta")));
  const auto started = std::chrono::steady_clock::now();
  auto result = outcome();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), messages::kAuthorizationTimedOut);
  // The port is closed after a timed-out wait as well.
  EXPECT_NE(send_request(port_, get("/auth/callback")).rfind("no connection", 0), std::string::npos) << "the port is closed";
}

TEST_F(ListenerTest, AnAbandonedWaitEndsLongBeforeItsDeadline) {
  auto gone = std::make_shared<std::atomic<bool>>(false);
  // The third timing is a callable the wait consults. Once it returns true, the wait ends with the
  // same timeout error despite the 240-second deadline.
  start({std::chrono::seconds(240), std::chrono::seconds(5), [gone] { return gone->load(); }});
  const auto started = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(300ms);
  *gone = true;
  auto result = outcome();
  // The wait ends within two seconds of starting although gone is set after 300 ms, so the
  // callable is checked often.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), messages::kAuthorizationTimedOut);
}

// Random and malformed requests, slow clients and many connections at once, all bounded; then the
// right callback. Nothing but the right one is ever accepted.
TEST_F(ListenerTest, SurvivesABoundedFuzzAndStillAcceptsTheRightCallback) {
  // The 120-second deadline outlasts the fuzz. The second timing is cut to 300 ms so incomplete
  // requests do not hold connections for long.
  start({std::chrono::seconds(120), std::chrono::milliseconds(300)});
  // A fixed seed makes the same requests on every run, so a failure can be reproduced.
  std::mt19937 rng(20261214);
  const std::string s = kState;
  auto random_bytes = [&](std::size_t n) {
    std::string b(n, '\0');
    for (char& c : b) c = static_cast<char>(rng() & 0xFF);
    return b;
  };
  // Replaces one character with one from a 13-character set. If that leaves the state unchanged it
  // appends "x", so the result always differs from s.
  auto mutated_state = [&] {
    std::string m = s;
    m[rng() % m.size()] = "abcxyz019-_%+"[rng() % 13];
    return m == s ? m + "x" : m;
  };
  auto fuzz_request = [&](int i) -> std::string {
    // Nine kinds of request, picked by i % 9; twelve consecutive values of i cover every kind in
    // each round.
    switch (i % 9) {
      case 0: return random_bytes(1 + rng() % 3000) + "\r\n\r\n";
      case 1: return get("/auth/callback?state=" + mutated_state() + "&code=abc");
      case 2: return "GET /auth/callback?" + random_bytes(rng() % 200) + " HTTP/1.1\r\n\r\n";
      // A valid state and a random code, followed by a second state, so the repeated state must
      // refuse it.
      case 3: return get("/auth/callback?state=" + s + "&code=" + random_bytes(rng() % 20) + "&state=" + s);
      case 4: return std::string(1 + rng() % 5, '\n') + "\r\n\r\n";
      // Up to 19999 extra slashes make the target long and, in nearly every case, not the callback
      // path.
      case 5: return "GET /" + std::string(rng() % 20000, '/') + "auth/callback?state=" + s + "&code=a\r\n\r\n";
      case 6: return get("/auth/callback?state=" + s.substr(0, rng() % s.size()) + "&code=abc");
      case 7: return random_bytes(rng() % 64);  // no blank line: read until silence or the end
      // The encoded question mark leaves no query, so the path is not the callback path.
      default: return get("/auth/callback%3Fstate=" + s + "&code=abc");
    }
  };
  std::atomic<int> accepted{0};
  const auto fuzz_started = std::chrono::steady_clock::now();
  for (int round = 0; round < 6; ++round) {
    std::vector<std::thread> clients;
    // Every fourth client splits its request into three pieces sent 60 ms apart.
    for (int k = 0; k < 12; ++k) {  // twelve connections at once, some of them slow
      std::string request = fuzz_request(round * 12 + k);
      const int pieces = k % 4 == 0 ? 3 : 1;
      clients.emplace_back([&, request, pieces] {
        std::string answer = send_request(port_, request, pieces, std::chrono::milliseconds(pieces > 1 ? 60 : 0));
        // Any 200 answer counts as an accepted request; the test allows none.
        if (answer.find("200 OK") != std::string::npos) ++accepted;
      });
    }
    for (auto& c : clients) c.join();
    ASSERT_LT(std::chrono::steady_clock::now() - fuzz_started, 90s) << "the fuzz is bounded in time";
  }
  EXPECT_EQ(accepted.load(), 0);
  // wait_for(0ms) reports timeout only while wait is still running, so no fuzz request ended it
  // with an error either.
  ASSERT_EQ(waiting_.wait_for(0ms), std::future_status::timeout) << "still waiting after the fuzz";
  EXPECT_EQ(send_request(port_, get("/auth/callback?state=" + s + "&code=correcto")), callback_response(true));
  auto params = outcome();
  ASSERT_TRUE(params.ok()) << params.error();
  EXPECT_EQ(params->at("code"), "correcto");
}

}  // namespace
}  // namespace ledgora::oauth
