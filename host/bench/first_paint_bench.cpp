// Start to first paint of the window: from starting the program to the page's first contentful
// paint (Paint Timing), on the display it is given (Xvfb in `make bench`). The first run is a
// first start (new key, new database, empty web profile); the others reuse them.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "bench_report.hpp"
#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr const char* kFirstPaint = R"JS(
for (let i = 0; i < 250; i++) {
  const fcp = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  if (fcp) return performance.timeOrigin + fcp.startTime;
  await new Promise((r) => setTimeout(r, 20));
}
return null;
)JS";

}  // namespace

int main() {
  using namespace std::chrono;
  ledgora::test::TempDir scratch("ledgora-bench-");
  const auto script = scratch / "first-paint.js";
  ledgora::test::write_bytes(script, kFirstPaint);

  std::vector<double> warm;
  for (int run = 0; run < 6; ++run) {
    const double started = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    auto probe = ledgora::platform::ChildProcess::start({{LEDGORA_PROBE, "--script", script.string()}, {}, {}});
    if (!probe) return 1;
    auto exit = probe->wait(std::chrono::seconds(90));
    auto report = nlohmann::json::parse(probe->stdout_text().substr(0, probe->stdout_text().find('\n')), nullptr, false);
    if (!exit || !report.is_object() || !report["script"].is_number()) {
      std::printf("the probe failed: %s\n", probe->stderr_text().c_str());
      return 1;
    }
    const double ms = report["script"].get<double>() - started;
    if (run == 0)
      std::printf("%-58s %9.2f ms\n", "inicio hasta primer pintado, primer arranque", ms);
    else
      warm.push_back(ms);
  }
  ledgora::bench::report("inicio hasta primer pintado de la ventana (Xvfb)", warm, 1500, "< 1.5 s");
  return 0;
}
