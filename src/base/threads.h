// Whether the build can start threads: WebAssembly built without them cannot, and does on the
// calling thread what would run on others.
#pragma once

namespace gridlevs {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace gridlevs
