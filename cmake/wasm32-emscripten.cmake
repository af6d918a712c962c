# WebAssembly with Debian's emscripten: its own toolchain file, found through em-config. The
# core's tests run under node (the toolchain's emulator).
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "emscripten is missing (apt-get install emscripten)")
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
