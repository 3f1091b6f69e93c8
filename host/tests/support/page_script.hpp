// What every window test's page script starts with: waiting for the page, and finding and
// filling its controls by their visible text or label, as a user sees them. React listens to the
// input events, so a value is set through the element's own setter and announced.
#pragma once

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

}  // namespace ledgora::test
