// Serves the application origin from the embedded table: the fall-back order that sends every
// unknown path to the application page, the content types and the policy header.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "embedded_assets.hpp"

namespace ledgora {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type repeated here on purpose
  std::string body;
};

class AssetCatalog {
 public:
  AssetCatalog(std::span<const EmbeddedAsset> assets, std::span<const std::uint8_t> blob);

  // Request path (as sent, percent-encoded) → the asset that answers it, following the fall-back
  // order: the path, the path + ".html", the path + "/index.html", then "index.html".
  const EmbeddedAsset* resolve(std::string_view request_path) const;
  const EmbeddedAsset* find(std::string_view path) const;
  std::optional<std::string> decompress(const EmbeddedAsset& asset) const;
  AssetResponse serve(std::string_view request_path) const;

  std::size_t size() const { return assets_.size(); }

 private:
  std::vector<EmbeddedAsset> assets_;
  std::span<const std::uint8_t> blob_;
};

std::string percent_decode(std::string_view text);
std::string_view content_type_for(std::string_view path);

// The catalog of the assets compiled into this program.
const AssetCatalog& application_assets();

}  // namespace ledgora
