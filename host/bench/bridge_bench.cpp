// The command bridge in the real window (Xvfb in `make bench`):
// - a 50 MB save_export: how long the window's thread was kept busy. "bridgeMs" is the time spent
//   in the bridge itself; the thread's processor time covers everything it did (WebKit's own
//   receiving of the upload included); the stalls are gaps over 5 ms of a 1 ms timer on the thread,
//   which on two cores also count the time the busy worker threads took the processor away. The
//   same page run without the export is subtracted from both.
// - the round trip of project_save for a 1 MB project, measured in the page.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "bench_report.hpp"
#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace {

using nlohmann::json;

constexpr const char* kExport = R"JS(
await new Promise((r) => setTimeout(r, 1500));
const bytes = new Uint8Array(50 * 1000 * 1000);
for (let i = 0; i < bytes.length; i += 4096) bytes[i] = i & 255;
const started = performance.now();
if (@EXPORT@) await window.ledgoraHost.invoke('save_export', { data: bytes, name: 'Libro.xlsx' });
return performance.now() - started;
)JS";

constexpr const char* kProjectSave = R"JS(
const operations = [];
for (let i = 0; operations.length * 140 < 1000000; i++)
  operations.push({ id: 'op-' + i, type: 'sale', date: '2026-01-15', amount: (i * 1.16).toFixed(2), description: 'Venta de mercancía al contado número ' + i, confirmed: true });
const project = { id: 'bench', jurisdiction: 'MX', schemaVersion: 1, currency: 'MXN', operations };
const size = JSON.stringify(project).length;
const times = [];
for (let i = 0; i < 12; i++) {
  const started = performance.now();
  await window.ledgoraHost.invoke('project_save', { project });
  times.push(performance.now() - started);
}
return { size, times: times.slice(2) };
)JS";

std::optional<json> probe(const ledgora::test::TempDir& scratch, const std::string& script, std::vector<std::string> extra) {
  const auto file = scratch / "bench.js";
  ledgora::test::write_bytes(file, script);
  std::vector<std::string> argv = {LEDGORA_PROBE, "--script", file.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  auto child = ledgora::platform::ChildProcess::start({argv, {}, {}});
  if (!child) return std::nullopt;
  auto exit = child->wait(std::chrono::seconds(120));
  auto report = json::parse(child->stdout_text().substr(0, child->stdout_text().find('\n')), nullptr, false);
  if (!exit || !report.is_object() || !report.contains("script")) {
    std::printf("the probe failed: %s\n", child->stderr_text().c_str());
    return std::nullopt;
  }
  return report;
}

std::string with_export(bool on) {
  std::string s = kExport;
  s.replace(s.find("@EXPORT@"), 8, on ? "true" : "false");
  return s;
}

}  // namespace

int main() {
  ledgora::test::TempDir scratch("ledgora-bench-");
  const std::string target = (scratch / "Libro.xlsx").string();
  std::vector<double> bridge, stalls, baseline, longest, call, cpu, cpu_base;
  for (int run = 0; run < 5; ++run) {
    auto exported = probe(scratch, with_export(true), {"--heartbeat", "--save-to", target});
    auto idle = probe(scratch, with_export(false), {"--heartbeat", "--save-to", target});
    if (!exported || !idle) return 1;
    bridge.push_back((*exported)["bridgeMs"].get<double>());
    stalls.push_back((*exported)["stalls"]["over5msTotalMs"].get<double>());
    longest.push_back((*exported)["stalls"]["longestMs"].get<double>());
    baseline.push_back((*idle)["stalls"]["over5msTotalMs"].get<double>());
    call.push_back((*exported)["script"].get<double>());
    cpu.push_back((*exported)["mainCpuMs"].get<double>());
    cpu_base.push_back((*idle)["mainCpuMs"].get<double>());
  }
  using ledgora::bench::median;
  ledgora::bench::report("save_export 50 MB: hilo de la ventana dentro del puente", bridge, 100, "< 100 ms");
  std::vector<double> cpu_extra;
  for (std::size_t i = 0; i < cpu.size(); ++i) cpu_extra.push_back(std::max(0.0, cpu[i] - cpu_base[i]));
  ledgora::bench::report("save_export 50 MB: tiempo de CPU del hilo sobre la base", cpu_extra, 100, "< 100 ms");
  std::printf("%-58s mediana %9.2f ms  (base sin exportar %.2f ms)\n", "save_export 50 MB: tiempo de CPU del hilo, total",
              median(cpu), median(cpu_base));
  std::vector<double> extra;
  for (std::size_t i = 0; i < stalls.size(); ++i) extra.push_back(std::max(0.0, stalls[i] - baseline[i]));
  // Informative only: on two cores these gaps also count the processor time the export's own
  // threads (reading the upload, writing the file) took from the window's thread.
  std::printf("%-58s mediana %9.2f ms\n", "save_export 50 MB: pausas del hilo (>5 ms) sobre la base", median(extra));
  std::printf("%-58s mediana %9.2f ms  (base sin exportar %.2f ms, pausa más larga %.2f ms)\n",
              "save_export 50 MB: bloqueos del hilo (>5 ms), total", median(stalls), median(baseline), median(longest));
  std::printf("%-58s mediana %9.2f ms\n", "save_export 50 MB: llamada completa vista por la página", median(call));

  auto saved = probe(scratch, kProjectSave, {});
  if (!saved) return 1;
  std::vector<double> times = (*saved)["script"]["times"].get<std::vector<double>>();
  ledgora::bench::report("project_save de " + std::to_string((*saved)["script"]["size"].get<int>() / 1000) +
                             " kB, ida y vuelta por el puente",
                         times, 200, "< 200 ms");
  return 0;
}
