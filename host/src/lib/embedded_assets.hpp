// The front end compiled into the program: one entry per file of the web build, its bytes
// brotli-compressed in one blob. The table and the blob are generated at build time
// (tools/embed_assets.cpp) from web/dist.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ledgora {

struct EmbeddedAsset {
  std::string_view path;  // relative to the origin, without a leading "/": "index.html", "assets/main-….js"
  std::uint64_t offset;   // of the compressed bytes in the blob
  std::uint64_t compressed_size;
  std::uint64_t size;     // decompressed
};

// Generated; sorted by path in byte order.
std::span<const EmbeddedAsset> embedded_assets();
std::span<const std::uint8_t> embedded_asset_blob();

}  // namespace ledgora
