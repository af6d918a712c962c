// The bits of a value read as another type of the same size, through the compiler's builtin,
// which every compiler the program is built with has, where the standard library's own function
// is not everywhere yet.
#pragma once

#include <type_traits>

namespace gridlevs {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bitCast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace gridlevs
