#include "grid/field_reader.h"

#include "base/run_time_error.h"
#include "files/file_table.h"

namespace gridlevs {
namespace {

constexpr int kBlank = ' ';
constexpr int kComma = ',';
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kNul = 0;
constexpr int kEnd = FileTable::kEndOfData;

}  // namespace

int FieldReader::next() {
  return files_.readByte(number_);
}

// After a carriage return that ends a field: a line feed belongs to it; any other byte is the
// next field's.
void FieldReader::finishCarriageReturn() {
  const int byte = next();
  if (byte != kLineFeed && byte != kEnd) files_.pushBack(number_);
}

// After a blank that ends a field: more blanks, then a comma or a carriage return (with its line
// feed), are the same separator.
void FieldReader::finishBlankSeparator() {
  int byte = next();
  while (byte == kBlank) byte = next();
  if (byte == kComma || byte == kEnd) return;
  if (byte == kCarriageReturn) {
    finishCarriageReturn();
    return;
  }
  files_.pushBack(number_);
}

bool FieldReader::readBufferedField(float& value, SourceLocation where) {
  const std::span<const std::uint8_t> bytes = files_.bufferedBytes(number_);
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size && bytes[i] == kBlank) ++i;
  const std::size_t start = i;
  // The plain decimal form in the same pass (see convertPlainDecimal); anything else in the
  // field's characters goes to the general conversion.
  PlainDecimal plain;
  for (; i < size; ++i) {
    if (!plain.add(bytes[i])) break;
  }
  for (; i < size; ++i) {
    const std::uint8_t c = bytes[i];
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) break;
    plain.spoil();
  }
  if (i == start || i + 1 >= size) return false;
  std::size_t used = i + 1;
  if (bytes[i] == kCarriageReturn) {
    if (bytes[i + 1] == kLineFeed) ++used;
  } else if (bytes[i] != kComma) {
    return false;
  }
  files_.consumeBuffered(number_, used);
  // The conversion looks at the first characters only.
  if (i - start > kConversionLookLimit) plain.spoil();
  if (!plain.single(value)) value = convertField(bytes.subspan(start, i - start), where);
  return true;
}

float FieldReader::readSingle(SourceLocation where) {
  float buffered;
  if (readBufferedField(buffered, where)) return buffered;
  int byte = next();
  while (byte == kBlank) byte = next();
  if (byte == kEnd) raiseError(errors::kInputPastEndOfFile, where);

  // The field's first byte is in hand; the field ends at a separator or the end of the data.
  // Only the first bytes that the conversion looks at are kept.
  Field field;
  for (;; byte = next()) {
    if (byte == kEnd || byte == kComma) break;
    if (byte == kBlank) {
      finishBlankSeparator();
      break;
    }
    if (byte == kCarriageReturn) {
      finishCarriageReturn();
      break;
    }
    if (byte == kNul) continue;
    field.add(static_cast<std::uint8_t>(byte));
    if (byte == kLineFeed) {
      // A line feed joins the lines; a carriage return right after it is dropped.
      byte = next();
      if (byte != kCarriageReturn && byte != kEnd) files_.pushBack(number_);
    }
  }
  return convertField(field.text(), where);
}

}  // namespace gridlevs
