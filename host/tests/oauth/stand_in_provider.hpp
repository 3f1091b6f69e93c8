// A stand-in account provider for one test: tests/oauth/provider.py serving HTTPS on 127.0.0.1
// with a certificate of a test authority it makes with openssl, and the account core's service
// directory pointed at it. Each role gets its own path prefix on the one server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "oauth/https_client.hpp"
#include "oauth/services.hpp"
#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace ledgora::test {

// A browser for the tests: the desktop's handler for https links (in the test's own HOME), which
// fetches the page and follows its redirect as a browser would, after `delay_seconds` (a browser
// that takes a moment to start).
inline void install_stand_in_browser(const std::string& ca_file, int delay_seconds = 0) {
  namespace fs = std::filesystem;
  const fs::path home = std::getenv("HOME");
  const fs::path script = home / "navegador-de-prueba.sh";
  write_bytes(script, "#!/bin/sh\n" + (delay_seconds > 0 ? "sleep " + std::to_string(delay_seconds) + "\n" : std::string()) +
                          "exec curl -s -L --max-redirs 2 --cacert '" + ca_file + "' -o /dev/null \"$1\"\n");
  fs::permissions(script, fs::perms::owner_all);
  const fs::path apps = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  fs::create_directories(apps);
  write_bytes(apps / "navegador-de-prueba.desktop",
              "[Desktop Entry]\nType=Application\nName=Navegador de prueba\nExec=" + script.string() +
                  " %u\nMimeType=x-scheme-handler/https;\n");
  fs::create_directories(std::getenv("XDG_CONFIG_HOME"));
  write_bytes(fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/https=navegador-de-prueba.desktop\n");
}

class StandInProvider {
 public:
  StandInProvider() {
    auto child = platform::ChildProcess::start(
        {{"/usr/bin/python3", std::string(LEDGORA_OAUTH_TEST_DIR) + "/provider.py", (work_ / "provider").string()}, {}, {}});
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
    if (!child.ok()) return;
    child_.emplace(std::move(*child));
    auto line = child_->read_line(std::chrono::seconds(60));
    EXPECT_TRUE(line) << "the stand-in provider did not start: " << child_->stderr_text();
    if (!line) return;
    auto ready = nlohmann::json::parse(*line);
    origin_ = "https://127.0.0.1:" + std::to_string(ready["port"].get<int>());
    ca_file_ = ready["ca"].get<std::string>();
  }

  const std::string& origin() const { return origin_; }
  const std::string& ca_file() const { return ca_file_; }
  const TempDir& work() const { return work_; }

  oauth::ServiceDirectory directory() const {
    return {origin_ + "/openai", origin_ + "/openai-api", origin_ + "/google", origin_ + "/google-token",
            origin_ + "/googleapis", origin_ + "/sheets", ca_file_};
  }
  oauth::Endpoints endpoints() const { return oauth::Endpoints(directory()); }

  void set_routes(const nlohmann::json& routes) const {
    auto answer = client().post_form(origin_ + "/__routes", {{"routes", routes.dump()}});
    ASSERT_TRUE(answer.ok() && answer->status == 200) << (answer.ok() ? answer->body : answer.error());
  }
  std::string mint(const nlohmann::json& spec) const {
    auto answer = client().post_form(origin_ + "/__mint", {{"spec", spec.dump()}});
    EXPECT_TRUE(answer.ok() && answer->status == 200) << (answer.ok() ? answer->body : answer.error());
    return answer.ok() ? answer->body : "";
  }
  // Every request the provider received, oldest first.
  nlohmann::json log() const { return fetch("/__log"); }
  // The requests one path received, oldest first.
  nlohmann::json requests_to(const std::string& path) const {
    nlohmann::json found = nlohmann::json::array();
    for (const auto& r : log())
      if (r["path"] == path && r["method"] != "END") found.push_back(r);
    return found;
  }
  nlohmann::json key_set() const { return fetch("/__jwks"); }

  // The discovery documents and key sets both providers publish, on their usual paths.
  void publish_identity() const {
    set_routes({
        {"/openai/.well-known/openid-configuration",
         {{"body", {{"issuer", origin_ + "/openai"}, {"jwks_uri", origin_ + "/openai/jwks"},
                    {"revocation_endpoint", origin_ + "/openai/revoke"}}}}},
        {"/openai/jwks", {{"body", key_set()}}},
        {"/google/.well-known/openid-configuration",
         {{"body", {{"issuer", origin_ + "/google"}, {"jwks_uri", origin_ + "/googleapis/oauth2/v3/certs"}}}}},
        {"/googleapis/oauth2/v3/certs", {{"body", key_set()}}},
    });
  }

 private:
  oauth::HttpsClient client() const { return oauth::HttpsClient(ca_file_); }
  nlohmann::json fetch(const std::string& path) const {
    auto answer = client().get(origin_ + path);
    EXPECT_TRUE(answer.ok()) << (answer.ok() ? "" : answer.error());
    return answer.ok() ? nlohmann::json::parse(answer->body) : nlohmann::json();
  }

  TempDir work_{"ledgora-oauth-"};
  std::optional<platform::ChildProcess> child_;
  std::string origin_;
  std::string ca_file_;
};

}  // namespace ledgora::test
