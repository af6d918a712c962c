// Where plot mode is shown: the choice the command line makes and the host layer carries out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace gridlevs {

enum class ScreenMode : std::uint8_t { kAuto, kKitty, kInline, kSixel, kSymbols, kWindow, kNone };

// Each mode with the name --screen gives it.
inline constexpr std::array<std::pair<std::string_view, ScreenMode>, 7> kScreenModes{{
    {"auto", ScreenMode::kAuto},
    {"kitty", ScreenMode::kKitty},
    {"inline", ScreenMode::kInline},
    {"sixel", ScreenMode::kSixel},
    {"symbols", ScreenMode::kSymbols},
    {"window", ScreenMode::kWindow},
    {"none", ScreenMode::kNone},
}};

constexpr std::string_view screenModeName(ScreenMode mode) {
  for (const auto& [name, value] : kScreenModes) {
    if (value == mode) return name;
  }
  return "auto";
}

}  // namespace gridlevs
