// An in-memory host file system for tests: named files with their contents, kind, refusal and
// read failures, and a record of every read asked for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/host_file.h"

namespace gridlevs::testing {

struct FakeFileEntry {
  std::string contents;
  HostFileKind kind = HostFileKind::kDisk;
  OpenRefusal refusal = OpenRefusal::kNone;  // the open fails with this when set
  // The read that fails (0-based count of read calls), and how; -1 for none.
  int failingRead = -1;
  ReadFailure readFailure = ReadFailure::kOther;
  ReadFailure closeFailure = ReadFailure::kNone;
};

class FakeHostFiles : public HostFiles {
 public:
  void add(std::string name, FakeFileEntry entry) { files_[std::move(name)] = std::move(entry); }
  void add(std::string name, std::string contents) {
    FakeFileEntry entry;
    entry.contents = std::move(contents);
    add(std::move(name), std::move(entry));
  }

  OpenResult openForReading(std::string_view name) override {
    openedNames.emplace_back(name);
    const auto found = files_.find(std::string(name));
    if (found == files_.end()) return {nullptr, OpenRefusal::kNotFound};
    if (found->second.refusal != OpenRefusal::kNone) return {nullptr, found->second.refusal};
    ++openCount;
    return {std::make_unique<File>(found->second, *this), OpenRefusal::kNone};
  }

  std::vector<std::string> openedNames;
  std::vector<std::size_t> readSizes;  // the size of every read asked for
  int openCount = 0;
  int closeCount = 0;

 private:
  class File : public HostFile {
   public:
    File(const FakeFileEntry& entry, FakeHostFiles& owner) : spec_(entry), owner_(owner) {}

    HostFileKind kind() const override { return spec_.kind; }
    ReadResult read(std::span<std::uint8_t> buffer) override {
      owner_.readSizes.push_back(buffer.size());
      if (reads_++ == spec_.failingRead) return {0, spec_.readFailure};
      const std::size_t count = std::min(buffer.size(), spec_.contents.size() - position_);
      std::copy_n(spec_.contents.data() + position_, count, buffer.data());
      position_ += count;
      return {count, ReadFailure::kNone};
    }
    ReadFailure close() override {
      ++owner_.closeCount;
      return spec_.closeFailure;
    }

   private:
    FakeFileEntry spec_;
    FakeHostFiles& owner_;
    std::size_t position_ = 0;
    int reads_ = 0;
  };

  std::map<std::string, FakeFileEntry> files_;
};

}  // namespace gridlevs::testing
