// The record store: putRecord of a 1 MB project (full sync on every commit) and listRecords of
// 500 projects of 100 KB, on a fresh database in a temporary folder.
#include <chrono>
#include <cstdio>

#include "bench_report.hpp"
#include "lib/record_store.hpp"
#include "support/fake_key_store.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A project shaped like the real ones: many operations with decimal amounts and Spanish text.
Json project_of_size(const std::string& id, std::size_t bytes) {
  Json project = {{"id", id},           {"schemaVersion", 1},  {"jurisdiction", "MX"},
                  {"currency", "MXN"},  {"mode", "business"},  {"name", "Comercial Omega, S.A. de C.V."},
                  {"period", "2026-01"}, {"operations", Json::array()}};
  // The 200 stands for the project's fields outside operations. Each operation then adds its
  // compact dump plus one byte for the separating comma. The loop stops once this estimate reaches
  // bytes.
  std::size_t size = 200;
  for (int i = 0; size < bytes; ++i) {
    char uuid[40];
    // Each operation gets a distinct id in UUID layout, built from i. The product is unsigned, so
    // it wraps modulo 2^32 instead of overflowing.
    std::snprintf(uuid, sizeof uuid, "%08x-0000-4000-8000-%012x", i * 2654435761u, i);
    Json op = {{"id", uuid},
               {"type", i % 3 ? "sale" : "purchase"},
               {"date", "2026-01-" + std::to_string(1 + i % 28)},
               {"amount", std::to_string(1000 + i * 37 % 90000) + ".50"},
               {"taxRate", "0.16"},
               {"paymentMethod", i % 2 ? "credit" : "cash"},
               {"description", "Venta de mercancía al cliente número " + std::to_string(i) + " según factura"},
               {"confirmed", true}};
    size += op.dump().size() + 1;
    project["operations"].push_back(std::move(op));
  }
  return project;
}

int run() {
  test::TempDir dir("ledgora-bench-");
  test::FakeKeyStore keys;
  // If the store cannot open, the error is printed and the benchmark exits with 1 before measuring
  // anything.
  auto opened = RecordStore::open(dir.path(), keys);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    return 1;
  }
  RecordStore& store = **opened;

  const Json big = project_of_size("proyecto-grande", 1'000'000);
  // The printed size is the real compact length from to_canonical_json; the size from
  // project_of_size is only an estimate.
  std::printf("proyecto de %zu bytes de JSON compacto; base en %s\n", to_canonical_json(big)->size(), dir.path().c_str());
  std::vector<double> puts;
  // All 31 writes use the same kind and id. The count check below shows they leave a single
  // record, and their median is compared with 20 ms.
  for (int i = 0; i < 31; ++i) {
    auto start = Clock::now();
    if (!store.put_record("project", "proyecto-grande", big)) return 1;
    puts.push_back(ms_since(start));
  }
  bench::report("putRecord de un proyecto de 1 MB (sincronización completa)", puts, 20, "≤ 20 ms");

  const Json hundred_kb = project_of_size("p", 100'000);
  for (int i = 0; i < 500; ++i) {
    Json p = hundred_kb;
    // Each copy gets the id p0 to p499, both inside the JSON and as the record key.
    p["id"] = "p" + std::to_string(i);
    if (!store.put_record("project", p["id"].get<std::string>(), p)) return 1;
  }
  std::vector<double> lists;
  for (int i = 0; i < 7; ++i) {
    auto start = Clock::now();
    auto list = store.list_records("project");
    // 501 is the 500 copies plus the one large project. Any other count, or a failed listing, ends
    // the run with 1 before the timing is kept.
    if (!list || list->size() != 501) return 1;
    lists.push_back(ms_since(start));
  }
  bench::report("listRecords de 500 proyectos de 100 KB", lists, 1000, "≤ 1 s");
  return 0;
}

}  // namespace
}  // namespace ledgora

int main() { return ledgora::run(); }
