/*
 * Parses absolute URLs with libcurl's URL API and copies the scheme, host, path and query out as
 * std::string, with the scheme lowercased.
 */
#include "url.hpp"

#include <curl/curl.h>

#include <memory>

namespace ledgora::oauth {
namespace {

// A part the URL lacks, such as a missing query, comes back as an empty string, so callers cannot
// tell an absent part from an empty one. curl_free releases curl's own copy.
std::string part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return "";
  std::string out(text);
  curl_free(text);
  return out;
}

}  // namespace

Result<ParsedUrl> parse_absolute_url(std::string_view text) {
  // The unique_ptr frees the curl handle on every return path, including failures.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url) return fail("curl_url");
  // Unknown schemes parse too: the caller decides which scheme it trusts.
  CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) return fail(curl_url_strerror(rc));
  ParsedUrl parsed{part(url.get(), CURLUPART_SCHEME), part(url.get(), CURLUPART_HOST), part(url.get(), CURLUPART_PATH),
                   part(url.get(), CURLUPART_QUERY)};
  // ASCII-only lowercasing that does not depend on the locale.
  for (char& c : parsed.scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return parsed;
}

}  // namespace ledgora::oauth
