// Fields as the reader splits them: each separator rule, the end of the data, long fields.
#include "grid/field_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "files/file_table.h"
#include "support/fake_host_files.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

// Every field of `contents` up to the end of the data, which must end with error 62.
std::vector<float> readFields(const std::string& contents) {
  testing::FakeHostFiles host;
  host.add("F", contents);
  FileTable files(host);
  files.openForInput("F", 1);
  FieldReader reader(files, 1);
  std::vector<float> values;
  EXPECT_RUNTIME_ERROR(for (int i = 0; i < 100; ++i) values.push_back(reader.readSingle()), 62);
  return values;
}

TEST(FieldReader, SeparatorRules) {
  using V = std::vector<float>;
  const std::pair<std::string, V> cases[] = {
      {"", V{}},
      {"   ", V{}},
      {"1,2", V{1, 2}},
      {"1 , 2", V{1, 2}},
      {"1  2", V{1, 2}},
      {"1,,2", V{1, 0, 2}},
      {"1 ,, 2", V{1, 0, 2}},
      {"1,\r\n2", V{1, 0, 2}},
      {"1\r\n\r\n2", V{1, 0, 2}},
      {"1\r\n2\r\n", V{1, 2}},
      {"1\r2", V{1, 2}},
      {"1\r\r2", V{1, 0, 2}},
      {"1 \r\n2", V{1, 2}},
      {"1  \r2", V{1, 2}},
      {"1 \r\r2", V{1, 0, 2}},
      {"1 ,\r\n2", V{1, 0, 2}},  // the blank takes the comma; the line end is a field of its own
      {"7\n8", V{78}},           // a line feed joins lines
      {"7\n\n8", V{78}},
      {"7\n\r8", V{78}},      // the carriage return after a line feed is dropped
      {"7\n\r\r8", V{7, 8}},  // ... only the first
      {"7\n", V{7}},
      {"7\t8", V{78}},
      {std::string("1\0"
                   "2,3",
                   5),
       V{12, 3}},
      {std::string("\0", 1), V{0}},
      {"  5", V{5}},
      {"5 ", V{5}},
      {",", V{0}},
      {", ", V{0}},
      {"\"12\",3", V{0, 3}},
      {"12abc 3", V{12, 3}},
      {"1\x1A"
       "2",
       V{1}},
      {"1,\x1A", V{1}},
      {"1 \x1A", V{1}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(readFields(text), expected) << "'" << text << "'";
  }
}

TEST(FieldReader, LongFieldsCostNoMemoryAndEndAtTheirSeparator) {
  // 10 MB of digits after the point: only the first 255 characters count.
  std::string text = "0." + std::string(10'000'000, '9') + ",42";
  EXPECT_EQ(readFields(text), (std::vector<float>{1.0f, 42}));
  // A field of 255 tabs and a digit: the digit lies beyond what is looked at.
  EXPECT_EQ(readFields(std::string(254, '\t') + "5," + std::string(255, '\t') + "5"),
            (std::vector<float>{5, 0}));
}

TEST(FieldReader, ConversionErrorsComeThrough) {
  testing::FakeHostFiles host;
  host.add("F", "1E39,12.5%");
  FileTable files(host);
  files.openForInput("F", 1);
  FieldReader reader(files, 1);
  EXPECT_RUNTIME_ERROR(reader.readSingle(), 6);
  EXPECT_RUNTIME_ERROR(reader.readSingle(), 13);
}

}  // namespace
}  // namespace gridlevs
