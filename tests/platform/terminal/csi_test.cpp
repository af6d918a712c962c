// The parts of control sequences: numbers, empty and huge ones, markers, sub-parameters, and
// where a sequence ends.
#include "platform/terminal/csi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridlevs {
namespace {

TEST(CsiTest, NumbersOfTheParameters) {
  const std::vector<std::pair<std::string, std::vector<int>>> rows = {
      {"", {}},
      {"5", {5}},
      {"1;5", {1, 5}},
      {";5", {0, 5}},
      {"4;", {4, 0}},
      {";", {0, 0}},
      {"97:65;5", {97, 5}},        // a sub-parameter is left out
      {"99999999999", {9999999}},  // stops growing
  };
  for (const auto& [body, values] : rows) {
    EXPECT_EQ(parseCsiParameters(body).values, values) << body;
  }
}

TEST(CsiTest, WhatIsMoreThanNumbers) {
  const CsiParameters plain = parseCsiParameters("12;34");
  EXPECT_TRUE(plain.plain());
  EXPECT_FALSE(plain.missing);
  EXPECT_TRUE(parseCsiParameters(";34").missing);
  EXPECT_TRUE(parseCsiParameters("12;").missing);

  const CsiParameters reply = parseCsiParameters("?62;4");
  EXPECT_EQ(reply.privateMarker, '?');
  EXPECT_EQ(reply.values, (std::vector<int>{62, 4}));
  EXPECT_FALSE(reply.plain());
  EXPECT_TRUE(parseCsiParameters("0 ").intermediate);
  EXPECT_TRUE(parseCsiParameters("1:2").subParameters);
  EXPECT_TRUE(parseCsiParameters("1?2").other);
  EXPECT_TRUE(parseCsiParameters("1\x80").other);
}

TEST(CsiTest, LengthOfASequence) {
  EXPECT_EQ(csiLength("\x1b[12;5Rrest", 0), 7u);
  EXPECT_EQ(csiLength("ab\x1b[A", 2), 3u);
  EXPECT_EQ(csiLength("\x1b[12;5", 0), 0u);     // cut short
  EXPECT_EQ(csiLength("\x1b[12\x03x", 0), 4u);  // a control byte ends it before itself
}

}  // namespace
}  // namespace gridlevs
