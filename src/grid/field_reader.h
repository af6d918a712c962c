// The next field of an open grid file, read byte by byte through the FileTable and converted to
// a single-precision number. Fields are separated by commas, blanks and carriage returns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/source_location.h"
#include "grid/number_conversion.h"

namespace gridlevs {

class FileTable;

class FieldReader {
 public:
  FieldReader(FileTable& files, int number) : files_(files), number_(number) {}

  // The next field's number; an empty field reads as 0. Raises 62 "Input past end of file" when
  // the data ends before the field begins, and the conversion's errors.
  float readSingle(SourceLocation where = SourceLocation::current());

 private:
  // Keeps what the conversion can look at; the rest of a longer field is read and dropped.
  class Field {
   public:
    void add(std::uint8_t byte) {
      if (count_ < text_.size()) text_[count_++] = byte;
    }
    std::span<const std::uint8_t> text() const { return {text_.data(), count_}; }

   private:
    std::array<std::uint8_t, kConversionLookLimit> text_{};
    std::size_t count_ = 0;
  };

  // The common field at once from the file's buffer: digits, signs and points after any blanks,
  // ended by a comma or by a carriage return with the byte after it in the buffer too. False,
  // having read nothing, for anything else: the field is then read byte by byte.
  bool readBufferedField(float& value, SourceLocation where);
  int next();
  void finishBlankSeparator();
  void finishCarriageReturn();

  FileTable& files_;
  int number_;
};

}  // namespace gridlevs
