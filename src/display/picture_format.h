// What a picture file written beside the screen holds: the screen's pixels as PNG or the same
// picture as SVG vectors, each either whole or as the map alone (without the console's text).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gridlevs {

enum class PictureFormat : std::uint8_t { kPng, kSvg };

struct PictureChoice {
  PictureFormat format = PictureFormat::kPng;
  bool mapOnly = false;

  friend bool operator==(const PictureChoice&, const PictureChoice&) = default;
};

// The format a file name's extension asks for (".png" or ".svg", in any case); none for any
// other name.
inline std::optional<PictureFormat> pictureFormatOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view extension = name.substr(dot + 1);
  const auto is = [&](std::string_view wanted) {
    if (extension.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const char c = extension[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != wanted[i]) return false;
    }
    return true;
  };
  if (is("png")) return PictureFormat::kPng;
  if (is("svg")) return PictureFormat::kSvg;
  return std::nullopt;
}

}  // namespace gridlevs
