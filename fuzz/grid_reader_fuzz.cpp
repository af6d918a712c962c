// Fuzzes the grid file reader and loader: any bytes either load as a grid or end with one of the
// numbered errors, without a crash, a hang or unbounded memory. The first byte picks whether the
// file is read as a disk file (512-byte blocks) or as a character device (1 byte at a time).
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/fake_host_files.h"
#include "base/run_time_error.h"
#include "files/file_table.h"
#include "grid/field_reader.h"
#include "grid/grid_loader.h"
#include "grid/number_conversion.h"

namespace {

constexpr int kLoaderErrors[] = {6, 7, 9, 13, 62};

void expectLoaderError(int number) {
  for (int allowed : kLoaderErrors) {
    if (number == allowed) return;
  }
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gridlevs;
  if (size == 0) return 0;
  const bool device = (data[0] & 1) != 0;
  const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);

  try {
    convertField({data + 1, size - 1});
  } catch (const RunTimeError& error) {
    if (error.number() != 6 && error.number() != 13) __builtin_trap();
  }

  testing::FakeHostFiles host;
  testing::FakeFileEntry entry;
  entry.contents = contents;
  entry.kind = device ? HostFileKind::kCharacterDevice : HostFileKind::kDisk;
  host.add("F", entry);
  FileTable files(host);
  files.openForInput("F", 1);
  FieldReader reader(files, 1);
  try {
    const Grid grid = loadGrid(reader);
    if (grid.rowBound() < 0 || grid.columnBound() < 0) __builtin_trap();
    const std::size_t values = static_cast<std::size_t>(grid.rowBound() + 1) *
                               static_cast<std::size_t>(grid.columnBound() + 1);
    if (values * sizeof(float) > kMaxGridBytes) __builtin_trap();
  } catch (const RunTimeError& error) {
    expectLoaderError(error.number());
  }
  files.closeFile(1);
  return 0;
}
