/*
 * Maps a request path to one of the embedded assets and turns it into an HTTP-style response. The
 * constructor copies the asset table and sorts it by path so that find can binary-search it. The
 * compressed bytes stay in the caller's blob, and only a span of it is kept. serve runs resolve
 * (percent-decoding, then the fall-backs), then decompress (Brotli into a buffer of the recorded
 * size), then picks the content type from the path's extension and adds a policy header to HTML
 * answers.
 */
#include "asset_catalog.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

#include "app_config.hpp"

namespace ledgora {
namespace {

// Gives the value of one hexadecimal digit in either case, or -1 so that the caller can leave a
// malformed escape as text.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the text side is lower-cased before each comparison, so suffixes must be written in lower
// case, as the table's are.
bool ends_with_ci(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the "%", so "%4" at the very end is copied literally; "a%2Fb"
    // decodes to "a/b".
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];  // a "%" not followed by two hex digits stays as it is
  }
  return out;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTypes{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain"},
      {".xml", "application/xml"},
      {".gz", "application/gzip"},
      {".pdf", "application/pdf"},
      {".webmanifest", "application/manifest+json"},
  }};
  // The first matching extension wins, so "data.json.gz" ends with ".gz" and is answered as gzip.
  for (const auto& [extension, type] : kTypes)
    if (ends_with_ci(path, extension)) return type;
  return "application/octet-stream";
}

AssetCatalog::AssetCatalog(std::span<const EmbeddedAsset> assets, std::span<const std::uint8_t> blob)
    : assets_(assets.begin(), assets.end()), blob_(blob) {
  // find's lower_bound depends on this order, with the same < on paths.
  std::sort(assets_.begin(), assets_.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
}

const EmbeddedAsset* AssetCatalog::find(std::string_view path) const {
  auto it = std::lower_bound(assets_.begin(), assets_.end(), path,
                             [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  // lower_bound gives the first path not below the key, so exact equality still has to be checked.
  return it != assets_.end() && it->path == path ? &*it : nullptr;
}

const EmbeddedAsset* AssetCatalog::resolve(std::string_view request_path) const {
  std::string path = percent_decode(request_path);
  // One trailing slash is dropped and then all leading ones: "/docs/" becomes "docs", and "/"
  // becomes "" and then "index.html".
  if (!path.empty() && path.back() == '/') path.pop_back();
  path.erase(0, std::min(path.find_first_not_of('/'), path.size()));
  if (path.empty()) path = "index.html";

  // "reports" tries "reports", then "reports.html", then "reports/index.html", then the
  // application page; resolve returns null only when "index.html" itself is absent.
  if (const auto* asset = find(path)) return asset;
  if (const auto* asset = find(path + ".html")) return asset;
  if (const auto* asset = find(path + "/index.html")) return asset;
  return find("index.html");
}

std::optional<std::string> AssetCatalog::decompress(const EmbeddedAsset& asset) const {
  // Refuses an entry whose compressed range would run past the end of the blob.
  if (asset.offset + asset.compressed_size > blob_.size()) return std::nullopt;
  std::string out(asset.size, '\0');
  std::size_t decoded = out.size();
  auto rc = BrotliDecoderDecompress(asset.compressed_size, blob_.data() + asset.offset, &decoded,
                                    reinterpret_cast<std::uint8_t*>(out.data()));
  // Any decoder failure, including output that would not fit the buffer, or a size different from
  // the recorded one counts as a damaged asset.
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) return std::nullopt;
  return out;
}

AssetResponse AssetCatalog::serve(std::string_view request_path) const {
  AssetResponse response;
  const EmbeddedAsset* asset = resolve(request_path);
  std::optional<std::string> body = asset ? decompress(*asset) : std::nullopt;
  if (!body) {
    // 404 only when resolve found nothing, not even "index.html"; an asset that was found but
    // fails to decompress answers 500.
    response.status = asset ? 500 : 404;
    response.content_type = "text/plain";
    response.body = asset ? "asset dañado" : "no encontrado";
  } else {
    response.content_type = std::string(content_type_for(asset->path));
    response.body = std::move(*body);
  }
  response.headers.emplace_back("Content-Type", response.content_type);
  // Only HTML answers carry the policy header, and pages under "addin/" get the add-in policy
  // instead of the main one.
  if (response.content_type == "text/html") {
    bool addin = asset && asset->path.starts_with("addin/");
    response.headers.emplace_back("Content-Security-Policy", std::string(addin ? config::kAddinContentSecurityPolicy
                                                                              : config::kContentSecurityPolicy));
  }
  return response;
}

}  // namespace ledgora
