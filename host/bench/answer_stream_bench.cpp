// Reading the assistant's answer stream: one million one-byte chunks (a slow or hostile service),
// and a line up to the 4 MiB cap in one-byte chunks. The scan must stay linear in the bytes read.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_report.hpp"
#include "oauth/chatgpt.hpp"

namespace ledgora {
namespace {

using Clock = std::chrono::steady_clock;

double bytewise_ms(const std::string& text) {
  oauth::AnswerStream stream;
  const auto start = Clock::now();
  for (char c : text)
    if (stream.feed(std::string_view(&c, 1))) break;
  (void)stream.finish();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string event(const std::string& json) { return "data: " + json + "\n\n"; }

int run() {
  // About a million bytes of ordinary events: many small deltas, then the completion.
  std::string events;
  while (events.size() < 1'000'000) events += event(R"({"type":"response.output_text.delta","delta":"La cuenta 102.01 registra bancos. "})");
  events += event(R"({"type":"response.completed"})");
  // One line that never ends, up to the cap.
  const std::string long_line = ": " + std::string(4 * 1024 * 1024 - 16, 'x');

  std::vector<double> ordinary, longest;
  for (int i = 0; i < 5; ++i) ordinary.push_back(bytewise_ms(events));
  for (int i = 0; i < 3; ++i) longest.push_back(bytewise_ms(long_line));
  bench::report("flujo de respuesta: 1 MB de eventos, byte por byte", ordinary, 1000, "≤ 1 s");
  bench::report("flujo de respuesta: una línea de 4 MiB, byte por byte", longest, 2000, "≤ 2 s");
  return 0;
}

}  // namespace
}  // namespace ledgora

int main() { return ledgora::run(); }
