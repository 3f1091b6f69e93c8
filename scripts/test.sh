#!/usr/bin/env bash
# Runs every test suite, then prints one closing line that sums them all.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
results="$top/build/test-results"
rm -rf "$results"; mkdir -p "$results"
passed=0; failed=0; status=0

add_counts() { passed=$((passed + $1)); failed=$((failed + $2)); }

# Front end: type check, then the unit tests.
cd "$top/web"
if ! npx tsc --noEmit -p tsconfig.json; then
  echo "La comprobación de tipos falló." >&2
  status=1; add_counts 0 1
fi
npx vitest run --reporter=default --reporter=json --outputFile="$results/vitest.json" || status=1
if [ -f "$results/vitest.json" ]; then
  read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorTests||0))' "$results/vitest.json")
  add_counts "$p" "$f"
else
  add_counts 0 1
fi

# Browser tests, when there are any.
if [ -d "$top/web/e2e" ] && ls "$top/web/e2e"/*.e2e.ts >/dev/null 2>&1; then
  if (cd "$top/web" && npx vite build >/dev/null && npx tsx e2e/run.ts --results "$results/e2e.json"); then :; else status=1; fi
  if [ -f "$results/e2e.json" ]; then
    read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.passed, r.failed)' "$results/e2e.json")
    add_counts "$p" "$f"
  else
    add_counts 0 1
  fi
fi

# Desktop host, once it exists.
if [ -f "$top/host/CMakeLists.txt" ]; then
  if bash "$top/scripts/host-build.sh"; then
    host_ok=1
    bash "$top/scripts/host-test.sh" "$results/ctest.log" || { status=1; host_ok=0; }
    line="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$results/ctest.log" | tail -n 1)"
    if [ -n "$line" ]; then
      total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
      bad="$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")"
      # A harness that fails after its tests passed still counts as one failure.
      [ "$host_ok" -eq 0 ] && [ "$bad" -eq 0 ] && bad=1 && total=$((total + 1))
      add_counts $((total - bad)) "$bad"
    else
      add_counts 0 1
    fi
  else
    status=1; add_counts 0 1
  fi
fi

[ "$failed" -gt 0 ] && status=1
echo "$passed passed, $failed failed"
exit "$status"
