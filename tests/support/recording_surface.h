// A PenSurface that records every call with its world coordinates, compared bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include "base/bit_cast.h"
#include "display/plot_surface.h"

namespace gridlevs {

// Keeps each drawing request as a value holding its world coordinates in single precision, in the
// order of arrival, so that two runs of drawing code can be compared call by call. The factories
// fill the fields that a kind does not use with zero, the comparison works on bit patterns, and
// the stream operator prints enough digits to show a difference in the last place. The surface
// keeps no pen position, so a lineTo records its end point alone.
struct SurfaceCall {
  enum class Kind { kSetPoint, kDrawLine, kLineTo, kDrawBox };

  Kind kind = Kind::kSetPoint;
  float xa = 0;
  float ya = 0;
  float xb = 0;  // drawLine and drawBox only
  float yb = 0;  // drawLine and drawBox only
  int colour = 0;

  static SurfaceCall setPoint(float x, float y, int colour) {
    // The second point must be the same zero in each such call, since the comparison reads its
    // bits whatever the kind.
    return {Kind::kSetPoint, x, y, 0, 0, colour};
  }
  static SurfaceCall lineTo(float x, float y, int colour) {
    return {Kind::kLineTo, x, y, 0, 0, colour};
  }
  static SurfaceCall drawLine(float xa, float ya, float xb, float yb, int colour) {
    return {Kind::kDrawLine, xa, ya, xb, yb, colour};
  }
  static SurfaceCall drawBox(float xa, float ya, float xb, float yb, int colour) {
    return {Kind::kDrawBox, xa, ya, xb, yb, colour};
  }

  // Equal only when every coordinate has the same bits.
  friend bool operator==(const SurfaceCall& a, const SurfaceCall& b) {
    // Comparing bits is stricter than == on floats: 0.0 and -0.0 differ here, while two NaNs with
    // the same bits are equal.
    const auto bits = [](float value) { return bitCast<std::uint32_t>(value); };
    return a.kind == b.kind && bits(a.xa) == bits(b.xa) && bits(a.ya) == bits(b.ya) &&
           bits(a.xb) == bits(b.xb) && bits(a.yb) == bits(b.yb) && a.colour == b.colour;
  }
  friend std::ostream& operator<<(std::ostream& out, const SurfaceCall& call) {
    // Nine significant digits are enough to tell any two different floats apart; 0.1f prints as
    // 0.100000001. The caller's precision is put back below, as the stream outlives this call.
    const auto precise = out.precision(9);
    switch (call.kind) {
      case Kind::kSetPoint:
        out << "setPoint(" << call.xa << ", " << call.ya;
        break;
      case Kind::kLineTo:
        out << "lineTo(" << call.xa << ", " << call.ya;
        break;
      case Kind::kDrawLine:
        out << "drawLine(" << call.xa << ", " << call.ya << ", " << call.xb << ", " << call.yb;
        break;
      case Kind::kDrawBox:
        out << "drawBox(" << call.xa << ", " << call.ya << ", " << call.xb << ", " << call.yb;
        break;
    }
    out.precision(precise);
    // Closes the parenthesis that each case above left open.
    return out << ", colour " << call.colour << ")";
  }
};

class RecordingSurface : public PenSurface {
 public:
  void setPoint(float x, float y, int colour) override {
    calls.push_back(SurfaceCall::setPoint(x, y, colour));
  }
  void drawLine(float xa, float ya, float xb, float yb, int colour) override {
    calls.push_back(SurfaceCall::drawLine(xa, ya, xb, yb, colour));
  }
  void lineTo(float x, float y, int colour) override {
    calls.push_back(SurfaceCall::lineTo(x, y, colour));
  }
  void drawBox(float xa, float ya, float xb, float yb, int colour) override {
    calls.push_back(SurfaceCall::drawBox(xa, ya, xb, yb, colour));
  }

  std::vector<SurfaceCall> calls;
};

}  // namespace gridlevs
