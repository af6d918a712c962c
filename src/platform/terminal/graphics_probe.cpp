/*
 * Gathers what the terminal can draw from one batch of queries and sorts the mixed input that
 * comes back. probeTerminal sends the batch and reads until takeProbeAnswers sees the device
 * attributes, then runs that parser once more to fill the result. What the parser doesn't claim,
 * the cursor report included, goes through takeCursorReport and then back to the input as
 * type-ahead. cellPixels works out a cell's size from the result.
 */
#include "platform/terminal/graphics_probe.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/host/write_all.h"
#include "platform/terminal/csi.h"
#include "platform/terminal/cursor_query.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/sequences.h"
#include "platform/terminal/tty_input.h"

namespace gridlevs {
namespace {

// Terminals whose name (the version report, ESC P > | name ESC \) says they show OSC 1337
// inline images but not kitty's graphics.
bool inlineImageTerminal(std::string_view name) {
  for (std::string_view known : {"iTerm2", "WezTerm", "mintty"}) {
    if (name.starts_with(known)) return true;
  }
  return false;
}

}  // namespace

const std::string& probeQuery() {
  // Built on the first call and reused. The device attributes stay last because takeProbeAnswers
  // returns at their answer and hands whatever follows to `keys`.
  static const std::string query = [] {
    std::string bytes;
    for (std::string_view part :
         {kCursorQuery, kKittyGraphicsQuery, kTextAreaPixelsQuery, kCellPixelsQuery,
          kSixelGeometryQuery, kVersionQuery, kDeviceAttributesQuery}) {
      bytes += part;
    }
    return bytes;
  }();
  return query;
}

// Scans once from left to right; each step either consumes an answer or appends bytes to `keys`.
// `keys` isn't cleared first, and fields of `result` that got no answer keep their values.
bool takeProbeAnswers(std::string_view input, ProbeResult& result, std::string& keys) {
  std::size_t i = 0;
  while (i < input.size()) {
    if (input[i] != kEsc || i + 1 >= input.size()) {
      keys += input[i++];
      continue;
    }
    if (input[i + 1] == '_' && i + 2 < input.size() && input[i + 2] == 'G') {
      const std::size_t close = input.find(kStringTerminator, i + 3);
      if (close == std::string_view::npos) {  // cut short: not an answer (yet)
        keys.append(input.substr(i));
        break;
      }
      const std::string_view body = input.substr(i + 3, close - (i + 3));
      const std::size_t semicolon = body.find(';');
      const std::string_view keysPart = body.substr(0, semicolon);
      const std::string_view message =
          semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
      // A refusal or a reply for another image is consumed as well: it leaves `kitty` alone and
      // stays out of `keys`.
      if (keysPart.find("i=31") != std::string_view::npos && message.starts_with("OK")) {
        result.kitty = true;
      }
      i = close + 2;
      continue;
    }
    if (input[i + 1] == 'P' && i + 3 < input.size() && input[i + 2] == '>' && input[i + 3] == '|') {
      const std::size_t close = input.find(kStringTerminator, i + 4);
      if (close == std::string_view::npos) {  // cut short: not an answer (yet)
        keys.append(input.substr(i));
        break;
      }
      if (inlineImageTerminal(input.substr(i + 4, close - (i + 4)))) result.inlineImages = true;
      i = close + 2;
      continue;
    }
    if (input[i + 1] != '[') {
      keys += input[i++];
      continue;
    }
    const std::size_t length = csiLength(input, i);
    if (length == 0) {
      keys.append(input.substr(i));
      break;
    }
    const std::string_view sequence = input.substr(i, length);
    const char final = sequence.back();
    const CsiParameters p = parseCsiParameters(sequence.substr(2, sequence.size() - 3));
    const bool numbers = !p.intermediate && !p.subParameters && !p.other;
    if (final == 'c' && p.privateMarker == '?' && numbers) {
      // The first number is the terminal's class, not a feature: ESC [ ? 62 ; 4 c sets `sixel`,
      // ESC [ ? 4 c doesn't.
      for (std::size_t k = 1; k < p.values.size(); ++k) {
        if (p.values[k] == 4) result.sixel = true;
      }
      result.answered = true;
      keys.append(input.substr(i + length));
      return true;
    }
    if (final == 'S' && p.privateMarker == '?' && numbers) {
      // Only a success with both sides is a limit; a failure (status 1 .. 3) says nothing.
      if (p.values.size() == 4 && p.values[0] == 2 && p.values[1] == 0 && p.values[2] > 0 &&
          p.values[3] > 0) {
        result.sixelLimit = {p.values[2], p.values[3]};
      }
      i += length;
      continue;
    }
    if (final == 't' && p.plain() && p.values.size() == 3 &&
        (p.values[0] == 4 || p.values[0] == 6)) {
      PixelSize& size = p.values[0] == 4 ? result.textArea : result.cell;
      // These replies give height before width: ESC [ 4 ; 600 ; 800 t becomes 800 x 600.
      size = {p.values[2], p.values[1]};
      i += length;
      continue;
    }
    keys.append(sequence);  // a key's sequence typed meanwhile
    i += length;
  }
  return false;
}

bool insideMultiplexer() {
  const char* tmux = std::getenv("TMUX");
  const char* sty = std::getenv("STY");
  // A variable set to an empty string counts as unset.
  return (tmux != nullptr && *tmux != '\0') || (sty != nullptr && *sty != '\0');
}

ProbeResult probeTerminal(TtyInput& input, int outputFd, std::chrono::milliseconds timeout) {
  ProbeResult result;
  result.multiplexer = insideMultiplexer();
  if (!isatty(input.fd()) || !isatty(outputFd)) return result;
  if (result.multiplexer) {
    result.cursor = queryCursorPosition(input, outputFd, timeout);
    return result;
  }
  waitForForeground(outputFd);
  StopHeldBack stopHeld;
  if (!writeAll(outputFd, probeQuery())) return result;
  result.probed = true;
  // Each check parses from the start into throwaway objects, so a sequence cut short in one read
  // is recognised once the rest arrives.
  const std::string bytes = input.readRawBytes(timeout, [](std::string_view soFar) {
    ProbeResult scratch;
    std::string keys;
    return takeProbeAnswers(soFar, scratch, keys);
  });
  std::string keys;
  takeProbeAnswers(bytes, result, keys);  // answers that came in time count even without DA1
  // No branch of the parser claims a final R, so the report is still in `keys`; taken out here, it
  // isn't pushed back as typing.
  result.cursor = takeCursorReport(keys);
  input.pushTypeAhead(keys);
  return result;
}

PixelSize cellPixels(const ProbeResult& probe, const TerminalSize& size) {
  if (probe.cell.known()) return probe.cell;
  // Guards the divisions below, which drop the remainder: 1000 pixels over 80 columns give 12.
  if (size.columns <= 0 || size.rows <= 0) return {};
  if (size.pixels.known())
    return {size.pixels.width / size.columns, size.pixels.height / size.rows};
  if (probe.textArea.known()) {
    return {probe.textArea.width / size.columns, probe.textArea.height / size.rows};
  }
  return {};
}

}  // namespace gridlevs
