// What every window test's page script starts with: waiting for the page, and finding and
// filling its controls by their visible text or label, as a user sees them. React listens to the
// input events, so a value is set through the element's own setter and announced.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ledgora::test {

inline constexpr const char* kPageBasics = R"JS(
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (what, test, ms = 30000) => {
  const end = Date.now() + ms;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > end) throw new Error('no llegó a tiempo: ' + what);
    await sleep(50);
  }
};
const text = (element) => element.textContent.replace(/\s+/g, ' ').trim();
const field = (label) => {
  const tag = [...document.querySelectorAll('label')].find((l) => text(l) === label);
  return tag ? document.getElementById(tag.htmlFor) : null;
};
const type = (input, value) => {
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), 'value').set.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));
};
)JS";

// axe-core (installed with the front end's packages) and `serious()`, which lists the page's
// serious and critical accessibility violations; empty when axe-core is missing.
inline std::string axe_scan_script(const std::filesystem::path& web_dist) {
  std::ifstream in(web_dist / ".." / "node_modules" / "axe-core" / "axe.min.js", std::ios::binary);
  const std::string axe{std::istreambuf_iterator<char>(in), {}};
  if (axe.empty()) return {};
  return axe + R"JS(
const serious = async () => (await axe.run(document)).violations
  .filter((v) => v.impact === 'serious' || v.impact === 'critical')
  .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
)JS";
}

}  // namespace ledgora::test
