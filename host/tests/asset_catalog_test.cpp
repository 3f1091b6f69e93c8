/*
 * Checks how AssetCatalog maps a request path to one of its embedded files and what response it
 * builds. FakeTable lays each file out as the catalog expects: Brotli streams packed into one
 * blob, plus an EmbeddedAsset per file with its path, start offset, compressed length and raw
 * length. The tests cover the order of path fallbacks, decompressed bodies with their content
 * types, which responses carry a Content-Security-Policy header, and how the two policies differ.
 * The last test holds the table compiled into the program, reached through application_assets(),
 * against every file of the web build.
 */
#include "lib/asset_catalog.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "lib/app_config.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

// A small table built the way the build tool builds the real one.
class FakeTable {
 public:
  // Files are taken in the map's sorted path order. The output buffer is the encoder's worst-case
  // size plus 64 spare bytes; size goes in as that capacity and comes back as the bytes written,
  // so only those are appended to the blob.
  explicit FakeTable(const std::map<std::string, std::string>& files) {
    for (const auto& [path, raw] : files) {
      std::string packed(BrotliEncoderMaxCompressedSize(raw.size()) + 64, '\0');
      std::size_t size = packed.size();
      BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, raw.size(), reinterpret_cast<const std::uint8_t*>(raw.data()),
                            &size, reinterpret_cast<std::uint8_t*>(packed.data()));
      paths_.push_back(path);
      offsets_.push_back({blob_.size(), size, raw.size()});
      blob_.insert(blob_.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    }
    // Entries are made in a second pass, once paths_ has stopped growing; each takes its triple
    // from offsets_ at the same index.
    for (std::size_t i = 0; i < paths_.size(); ++i)
      entries_.push_back(EmbeddedAsset{paths_[i], offsets_[i][0], offsets_[i][1], offsets_[i][2]});
  }
  AssetCatalog catalog() const { return AssetCatalog(entries_, blob_); }

 private:
  std::vector<std::string> paths_;
  // Per file: start offset in blob_, compressed length, raw length, in the order of paths_.
  std::vector<std::array<std::uint64_t, 3>> offsets_;
  std::vector<std::uint8_t> blob_;
  std::vector<EmbeddedAsset> entries_;
};

// One file for each case the tests reach: pages named with and without '.html', a nested index
// page, hashed assets, a font, OCR data of several types, and a path with a space and an ñ for
// percent-decoding.
const std::map<std::string, std::string> kFiles = {
    {"index.html", "<!doctype html><div id=\"root\"></div>"},
    {"addin/index.html", "<!doctype html>complemento"},
    {"addin/icons/32x32.png", "PNG32"},
    {"ayuda.html", "<p>ayuda</p>"},
    {"assets/main-abc123.js", "console.log('hola')"},
    {"assets/main-abc123.css", "body{}"},
    {"assets/manrope-latin-wght-normal-x.woff2", "wOF2"},
    {"ocr/tesseract-core-lstm.wasm.js", "core"},
    {"ocr/spa.traineddata.gz", "gz"},
    {"ocr/modelo.json", "{}"},
    {"ocr/LICENSE-core.txt", "licencia"},
    {"a b/ñ.txt", "espacio"},
};

// The cases show the order: the path is percent-decoded, leading slashes and a final slash are
// removed, then the exact path, path + '.html' and path + '/index.html' are tried, and otherwise
// index.html. For '/addin/': 'addin' and 'addin.html' are absent, so 'addin/index.html' is served;
// '/ocr' has no 'ocr/index.html' and falls back to the application page.
TEST(AssetCatalog, FollowsTheFallBackOrder) {
  FakeTable table(kFiles);
  auto catalog = table.catalog();
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "index.html"},
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"//index.html", "index.html"},                   // leading slashes are all removed
      {"/assets/main-abc123.js", "assets/main-abc123.js"},
      {"/ayuda", "ayuda.html"},                         // + ".html"
      {"/addin", "addin/index.html"},                   // + "/index.html"
      {"/addin/", "addin/index.html"},                  // final "/" dropped first
      {"/addin/index.html", "addin/index.html"},
      {"/addin/icons/32x32.png", "addin/icons/32x32.png"},
      {"/assets/no-existe-123.js", "index.html"},       // anything else: the application page
      {"/proyectos/abc/diario", "index.html"},
      {"/ocr", "index.html"},
      {"/a%20b/%C3%B1.txt", "a b/ñ.txt"},               // percent-decoded
      {"/ocr%2Fmodelo.json", "ocr/modelo.json"},
      {"/%zz", "index.html"},                           // bad escapes stay as they are
  };
  for (const auto& [request, expected] : cases) {
    const EmbeddedAsset* asset = catalog.resolve(request);
    ASSERT_NE(asset, nullptr) << request;
    EXPECT_EQ(asset->path, expected) << request;
  }
}

// Each body must equal the raw original, so serve() decompresses the stored stream; the content
// type follows the file's extension.
TEST(AssetCatalog, ServesDecompressedBytesWithTheirContentType) {
  FakeTable table(kFiles);
  auto catalog = table.catalog();
  const std::pair<std::string_view, std::string_view> types[] = {
      {"/index.html", "text/html"},
      {"/assets/main-abc123.js", "text/javascript"},
      {"/assets/main-abc123.css", "text/css"},
      {"/assets/manrope-latin-wght-normal-x.woff2", "font/woff2"},
      {"/addin/icons/32x32.png", "image/png"},
      {"/ocr/modelo.json", "application/json"},
      {"/ocr/spa.traineddata.gz", "application/gzip"},
      {"/ocr/LICENSE-core.txt", "text/plain"},
  };
  for (const auto& [request, type] : types) {
    AssetResponse r = catalog.serve(request);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.content_type, type) << request;
    // The expected body is looked up by the resolved path, so the check holds for whichever file
    // the request lands on.
    EXPECT_EQ(r.body, kFiles.at(std::string(catalog.resolve(request)->path)));
    // Content-Type is repeated among the headers (fetch() reads it from there).
    ASSERT_FALSE(r.headers.empty());
    EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Content-Type", std::string(type)}));
  }
}

// policy_of yields an empty string when no Content-Security-Policy header is present. Requests
// that fall back to index.html count as HTML and carry the application policy.
TEST(AssetCatalog, EveryHtmlResponseCarriesThePolicyAndNothingElseDoes) {
  FakeTable table(kFiles);
  auto catalog = table.catalog();
  auto policy_of = [&](std::string_view path) -> std::string {
    for (const auto& [name, value] : catalog.serve(path).headers)
      if (name == "Content-Security-Policy") return value;
    return "";
  };
  for (auto path : {"/", "/index.html", "/ayuda", "/assets/no-existe.js", "/ruta/cualquiera"})
    EXPECT_EQ(policy_of(path), config::kContentSecurityPolicy) << path;
  // The Excel task pane gets its own policy: the application's, with Office's script origin.
  for (auto path : {"/addin", "/addin/", "/addin/index.html", "/addin%2Findex.html"})
    EXPECT_EQ(policy_of(path), config::kAddinContentSecurityPolicy) << path;
  // Scripts, JSON and images get no policy header at all.
  for (auto path : {"/assets/main-abc123.js", "/ocr/modelo.json", "/addin/icons/32x32.png"})
    EXPECT_EQ(policy_of(path), "") << path;
}

// Swapping the application's script-src directive for the pane's must reproduce the pane policy
// exactly, so they differ in that directive alone; the pane's version has no 'wasm-unsafe-eval'.
TEST(AssetCatalog, TheTaskPanePolicyOnlyAddsOfficesScriptOrigin) {
  std::string app(config::kContentSecurityPolicy);
  std::string pane(config::kAddinContentSecurityPolicy);
  const std::string app_scripts = "script-src 'self' 'wasm-unsafe-eval'";
  const std::string pane_scripts = "script-src 'self' https://appsforoffice.microsoft.com";
  ASSERT_NE(app.find(app_scripts), std::string::npos);
  ASSERT_NE(pane.find(pane_scripts), std::string::npos);
  EXPECT_EQ(app.replace(app.find(app_scripts), app_scripts.size(), pane_scripts), pane);
}

// Each directive must appear at or after the position of the one before it; last starts at 0, so
// the first may sit anywhere.
TEST(AssetCatalog, PolicyKeepsTheDirectivesInOrder) {
  std::string_view policy = config::kContentSecurityPolicy;
  std::size_t last = 0;
  for (std::string_view directive : {"default-src 'self'", "script-src 'self' 'wasm-unsafe-eval'",
                                     "style-src 'self' 'unsafe-inline'", "img-src 'self' ledgora://app data: blob:",
                                     "connect-src 'self' ledgora://app https: http://127.0.0.1:*",
                                     "worker-src 'self' blob:", "font-src 'self' data:", "object-src 'none'",
                                     "frame-src 'none'"}) {
    auto at = policy.find(directive);
    ASSERT_NE(at, std::string_view::npos) << directive;
    EXPECT_GE(at, last) << directive;
    last = at;
  }
  // Neither the ipc: nor the asset: scheme may appear anywhere in the policy.
  EXPECT_EQ(policy.find("ipc:"), std::string_view::npos);
  EXPECT_EQ(policy.find("asset:"), std::string_view::npos);
}

// With no index.html the last fallback has nowhere to go: resolve returns null and serve answers
// 404.
TEST(AssetCatalog, WithoutAnIndexPageUnknownPathsAreNotFound) {
  FakeTable table(std::map<std::string, std::string>{{"assets/a.js", "x"}});
  auto catalog = table.catalog();
  EXPECT_EQ(catalog.resolve("/nada"), nullptr);
  EXPECT_EQ(catalog.serve("/nada").status, 404);
}

// The table compiled into this program holds exactly the front end's build output.
TEST(EmbeddedAssets, HoldEveryFileOfTheWebBuildByteForByte) {
  const std::filesystem::path dist = LEDGORA_WEB_DIST;
  const AssetCatalog& catalog = application_assets();
  std::size_t files = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // Paths are made relative to the build folder with forward slashes, the form the table's keys
    // use.
    std::string path = std::filesystem::relative(item.path(), dist).generic_string();
    const EmbeddedAsset* asset = catalog.find(path);
    ASSERT_NE(asset, nullptr) << path;
    auto body = catalog.decompress(*asset);
    ASSERT_TRUE(body) << path;
    EXPECT_TRUE(*body == test::read_bytes(item.path())) << path;
    // A stored file may be larger than its raw bytes by less than 16, which bounds growth on files
    // that do not compress.
    EXPECT_LT(asset->compressed_size, asset->size + 16) << path;
  }
  // Equal counts, with every build file already found above, mean the table holds no extra
  // entries.
  EXPECT_EQ(catalog.size(), files);
  // index.html must be present, since unknown paths fall back to it.
  ASSERT_NE(catalog.find("index.html"), nullptr);
}

}  // namespace
}  // namespace ledgora
