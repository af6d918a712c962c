#include "base/run_time_error.h"

#include <utility>

namespace gridlevs {
namespace {

constexpr std::pair<int, std::string_view> kTexts[] = {
    {2, "Syntax error"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {40, "Variable required"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {255, "Unprintable error"},
};

}  // namespace

ErrorLocation locationOf(const SourceLocation& where) {
  // FNV-1a over the file's name as the build gives it, relative to the source tree (so a
  // checkout elsewhere prints the same), folded to 16 bits; then the line. Both are the same in
  // every build, whatever the compiler, where a column would not be.
  std::uint32_t hash = 2166136261u;
  for (const char* c = where.fileName(); *c != '\0'; ++c) {
    hash ^= static_cast<unsigned char>(*c == '\\' ? '/' : *c);
    hash *= 16777619u;
  }
  return {static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF)),
          static_cast<std::uint16_t>(where.line())};
}

std::string_view errorText(int number) {
  for (const auto& [n, text] : kTexts) {
    if (n == number) return text;
  }
  return "Unprintable error";
}

RunTimeError::RunTimeError(int number, ErrorLocation location)
    : number_(number), location_(location), text_(errorText(number)) {}

void raiseError(int number, SourceLocation where) {
  throw RunTimeError(number, locationOf(where));
}

}  // namespace gridlevs
