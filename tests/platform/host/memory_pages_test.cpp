// Pages made ready for writing keep their bytes, wherever the range starts and ends.
#include "platform/host/memory_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gridlevs {
namespace {

TEST(MemoryPages, PreparedPagesKeepTheirBytes) {
  std::vector<std::uint8_t> bytes(5 * 4096 + 123);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  const std::vector<std::uint8_t> before = bytes;
  // Whole pages within, a range inside one page, nothing at all, and an odd start.
  prepareForWriting(bytes.data(), bytes.size());
  prepareForWriting(bytes.data() + 10, 20);
  prepareForWriting(bytes.data(), 0);
  prepareForWriting(bytes.data() + 1, bytes.size() - 1);
  EXPECT_EQ(bytes, before);
}

}  // namespace
}  // namespace gridlevs
