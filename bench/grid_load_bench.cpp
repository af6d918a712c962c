// Loading grids: a 128 x 128 file from memory and from the disk, and 1 MB that is mostly
// separators. The "allocations" counter shows that reading allocates per load, not per byte.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "../tests/support/fake_host_files.h"
#include "files/file_table.h"
#include "grid/field_reader.h"
#include "grid/grid_loader.h"
#include "platform/shared/posix_host_files.h"

namespace {

std::size_t allocations = 0;

}  // namespace

// Counts every allocation; the replacement pair is malloc/free, which the warning cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace gridlevs {
namespace {

const std::string kField128 = GRIDLEVS_SOURCE_DIR "/samples/FIELD128.CSV";

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void loadFrom(benchmark::State& state, HostFiles& host, const std::string& name,
              std::size_t bytes) {
  std::size_t before = allocations;
  for (auto _ : state) {
    FileTable files(host);
    files.openForInput(name, 1);
    FieldReader reader(files, 1);
    benchmark::DoNotOptimize(loadGrid(reader));
    files.closeFile(1);
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Load128x128FromMemory(benchmark::State& state) {
  testing::FakeHostFiles host;
  const std::string contents = readWhole(kField128);
  host.add("FIELD128.CSV", contents);
  loadFrom(state, host, "FIELD128.CSV", contents.size());
}
BENCHMARK(BM_Load128x128FromMemory);

void BM_Load128x128FromDisk(benchmark::State& state) {
  PosixHostFiles host;
  loadFrom(state, host, kField128, readWhole(kField128).size());
}
BENCHMARK(BM_Load128x128FromDisk);

// 16 384 one-digit values, each followed by 63 blanks: 1 MiB, nearly all of it separators.
void BM_LoadMegabyteOfSeparators(benchmark::State& state) {
  std::string contents = "128 128 0 0 0 0 ";
  for (int i = 0; i < 16384; ++i) contents += "7" + std::string(63, ' ');
  testing::FakeHostFiles host;
  host.add("SPARSE.CSV", contents);
  loadFrom(state, host, "SPARSE.CSV", contents.size());
}
BENCHMARK(BM_LoadMegabyteOfSeparators);

}  // namespace
}  // namespace gridlevs

BENCHMARK_MAIN();
