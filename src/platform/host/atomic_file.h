// One way to write a whole file in the host's file system: the snapshot's pictures and the
// converter's grid files alike.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/host_error.h"

namespace gridlevs {

// Writes `bytes` in the place `path` names: a regular file (or a new one) is replaced
// atomically, keeping its mode (and owner, for root), so that a failure leaves it as it was; a
// symbolic link is followed; a character device or a FIFO is written in place, a FIFO nobody
// reads refused at once; anything else is refused. Throws HostError ("write failed: No space
// left on device").
void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

inline void writeFileAtomically(const std::string& path, std::string_view bytes) {
  writeFileAtomically(path,
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Whether `path` names a regular file (symbolic links followed): one that can be read back
// without taking what a FIFO or a device holds.
bool namesRegularFile(const std::string& path);

// The same text for two paths that lead to one file (symbolic links followed), so that a file
// about to be replaced can be told to be one that is read; empty where the path leads nowhere.
std::string fileIdentity(const std::string& path);

}  // namespace gridlevs
