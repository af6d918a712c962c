// Test assertions for the program's failures: a RunTimeError with its number and text, and a
// break request.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/run_time_error.h"

// Runs `statement` and expects it to raise RunTimeError `expected_number`, with that number's text.
#define EXPECT_RUNTIME_ERROR(statement, expected_number)                                         \
  do {                                                                                           \
    try {                                                                                        \
      statement;                                                                                 \
      ADD_FAILURE() << "expected RunTimeError " << (expected_number) << " from: " #statement;    \
    } catch (const ::gridlevs::RunTimeError& error_) {                                           \
      EXPECT_EQ(error_.number(), (expected_number)) << "from: " #statement;                      \
      EXPECT_EQ(std::string(error_.what()), std::string(::gridlevs::errorText(expected_number))) \
          << "from: " #statement;                                                                \
    }                                                                                            \
  } while (false)

// Runs `statement` and expects it to end with a break (Ctrl-C, Ctrl-Break).
#define EXPECT_BREAK(statement)                              \
  do {                                                       \
    try {                                                    \
      statement;                                             \
      ADD_FAILURE() << "expected a break from: " #statement; \
    } catch (const ::gridlevs::BreakRequest&) {              \
    }                                                        \
  } while (false)
