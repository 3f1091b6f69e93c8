/*
 * Wraps the libcurl easy interface for the account services, building a fresh handle for each call
 * and applying the shared settings in configure. perform buffers the whole answer up to a size cap
 * and returns its status and body whatever the status is. post_json_stream instead passes each
 * chunk of a 2xx body to a callback as it arrives, buffering only a refused body. form_encode
 * builds the bodies for post_form. libcurl's global initialisation runs once per process, from the
 * first client constructed.
 */
#include "https_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace ledgora::oauth {
namespace {

// Answers of the account services are small JSON documents; anything larger is not one.
constexpr std::size_t kMaxAnswerBytes = 8 * 1024 * 1024;

void global_init() {
  static std::once_flag once;
  // call_once makes concurrent construction of clients initialise libcurl a single time.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string body;
  bool too_large = false;
};

// Returning a count other than the bytes given makes curl_easy_perform fail, so perform turns an
// oversized answer into a failure carrying curl's error text.
size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body.size() + bytes > kMaxAnswerBytes) {
    sink->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  sink->body.append(data, bytes);
  return bytes;
}

bool unreserved(unsigned char c) {
  // These characters are copied as they are; everything else is encoded below.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::string form_encode(const FormFields& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  auto encode = [&](std::string_view text) {
    for (char ch : text) {
      auto c = static_cast<unsigned char>(ch);
      if (unreserved(c)) {
        out += ch;
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  // Fields are joined with '&' in the given order.
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    encode(name);
    out += '=';
    encode(value);
  }
  return out;
}

// The request only refers to the caller's strings, which must outlive the transfer. Every caller
// builds it for one synchronous perform.
struct HttpsClient::Request {
  const std::string& url;
  const std::string* body = nullptr;  // none: GET
  std::string_view content_type;
  const std::string* token = nullptr;
};

namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The settings every request shares: https only, peers verified, no redirects followed.
HeaderList configure(CURL* h, const std::string& ca_file, const std::string& url, const std::string* body,
                     std::string_view content_type, const std::string* token, std::string_view accept) {
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Only https is allowed, and redirects are not followed, so a 3xx comes back as the answer's
  // status.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // Value 2 makes libcurl check that the certificate names the host being contacted.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // An empty path leaves libcurl's default certificate store in use.
  if (!ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
  // Without signals, libcurl's timeouts do not rely on signal handlers, which matters in a
  // multithreaded program.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Ledgora");
  HeaderList headers(nullptr, &curl_slist_free_all);
  // curl_slist_append returns the new head of the list, so the list is released and re-owned each
  // time to keep one owner.
  headers.reset(curl_slist_append(headers.release(), ("Accept: " + std::string(accept)).c_str()));
  if (token) headers.reset(curl_slist_append(headers.release(), ("Authorization: Bearer " + *token).c_str()));
  if (body) {
    headers.reset(curl_slist_append(headers.release(), ("Content-Type: " + std::string(content_type)).c_str()));
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS, so `body` must stay alive until the transfer ends.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  // The header list must outlive curl_easy_perform, which is why it is returned for the caller to
  // hold.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  return headers;
}

constexpr std::string_view kJson = "application/json";

struct StreamSink {
  CURL* handle;
  const std::function<bool(std::string_view)>& on_chunk;
  std::uint16_t status = 0;
  std::string refusal_body;
  bool refusal_too_large = false;
  bool stopped = false;
};

size_t on_stream_data(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<StreamSink*>(user);
  const size_t bytes = size * count;
  // The status is read once, at the first chunk, from the handle.
  if (sink->status == 0) {
    long status = 0;
    curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
    sink->status = static_cast<std::uint16_t>(status);
  }
  // A non-2xx body is kept, up to the same cap, as the refusal text instead of reaching the
  // callback.
  if (sink->status < 200 || sink->status > 299) {
    if (sink->refusal_body.size() + bytes > kMaxAnswerBytes) {
      sink->refusal_too_large = true;
      return 0;
    }
    sink->refusal_body.append(data, bytes);
    return bytes;
  }
  // A false answer from the callback aborts the transfer and marks it as stopped by the caller.
  if (!sink->on_chunk(std::string_view(data, bytes))) {
    sink->stopped = true;
    return 0;
  }
  return bytes;
}

}  // namespace

HttpsClient::HttpsClient(std::string ca_file) : ca_file_(std::move(ca_file)) { global_init(); }

Result<ServiceAnswer> HttpsClient::get(const std::string& url) const { return perform({url}); }

Result<ServiceAnswer> HttpsClient::post_form(const std::string& url, const FormFields& fields) const {
  const std::string body = form_encode(fields);
  return perform({url, &body, "application/x-www-form-urlencoded"});
}

Result<ServiceAnswer> HttpsClient::get_with_token(const std::string& url, const std::string& token) const {
  return perform({url, nullptr, {}, &token});
}

Result<ServiceAnswer> HttpsClient::post_json(const std::string& url, const std::string& token, const std::string& json) const {
  return perform({url, &json, kJson, &token});
}

Result<ServiceAnswer> HttpsClient::perform(const Request& request) const {
  CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return fail("curl_easy_init");
  CURL* h = curl.get();
  Sink sink;
  HeaderList headers = configure(h, ca_file_, request.url, request.body, request.content_type, request.token, kJson);
  // A spreadsheet body may be megabytes on a slow line; the other answers are small.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, request.body && request.body->size() > 1024 * 1024 ? 600L : 60L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  CURLcode rc = curl_easy_perform(h);
  // A non-2xx status is not a failure here; only curl errors are.
  if (rc != CURLE_OK) return fail(curl_easy_strerror(rc));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return ServiceAnswer{static_cast<std::uint16_t>(status), std::move(sink.body)};
}

Result<StreamEnd> HttpsClient::post_json_stream(const std::string& url, const std::string& token, const std::string& json,
                                                const std::function<bool(std::string_view)>& on_chunk,
                                                const StreamTimings& timings) const {
  CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return fail("curl_easy_init");
  CURL* h = curl.get();
  StreamSink sink{h, on_chunk};
  HeaderList headers = configure(h, ca_file_, url, &json, kJson, &token, "text/event-stream");
  // A stream that stalls ends after `idle` seconds without a byte; none lasts beyond `total`.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timings.idle.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(timings.total.count()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_stream_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(h);
  // When no byte of body arrived, the status is read from the handle after the transfer.
  if (sink.status == 0) {
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    sink.status = static_cast<std::uint16_t>(status);
  }
  if (sink.status == 0) return fail(rc == CURLE_OK ? "no status" : curl_easy_strerror(rc));
  StreamEnd end;
  end.status = sink.status;
  end.stopped = sink.stopped;
  // A stop asked for by the callback also makes curl report an error, but it does not count as
  // broken.
  end.broken = rc != CURLE_OK && !sink.stopped;
  // A refusal body over the cap is dropped and answered as empty.
  end.refusal_body = sink.refusal_too_large ? std::string() : std::move(sink.refusal_body);
  return end;
}

}  // namespace ledgora::oauth
