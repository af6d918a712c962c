#include "platform/terminal/graphics_probe.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/terminal/tty_input.h"

namespace gridlevs {

namespace {

constexpr char kEsc = '\x1b';

// The numeric parameters of a CSI sequence's body ("4;480;640"); false on anything else.
bool parseParameters(std::string_view body, std::vector<int>& out) {
  out.clear();
  int value = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (value < 100000) value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      out.push_back(value);
      value = 0;
      any = false;
    } else {
      return false;
    }
  }
  if (any || !out.empty()) out.push_back(value);
  return true;
}

// Length of the CSI sequence starting at `at` (ESC [ params final), 0 when it is cut short.
std::size_t csiLength(std::string_view input, std::size_t at) {
  for (std::size_t i = at + 2; i < input.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(input[i]);
    if (c >= 0x40 && c <= 0x7E) return i - at + 1;
    if (c < 0x20) return i - at;  // not a CSI after all: stop before the control byte
  }
  return 0;
}

}  // namespace

bool takeProbeAnswers(std::string_view input, ProbeResult& result, std::string& keys) {
  std::vector<int> parameters;
  std::size_t i = 0;
  while (i < input.size()) {
    if (input[i] != kEsc || i + 1 >= input.size()) {
      keys += input[i++];
      continue;
    }
    if (input[i + 1] == '_' && i + 2 < input.size() && input[i + 2] == 'G') {
      const std::size_t close = input.find("\x1b\\", i + 3);
      if (close == std::string_view::npos) {  // cut short: not an answer (yet)
        keys.append(input.substr(i));
        break;
      }
      const std::string_view body = input.substr(i + 3, close - (i + 3));
      const std::size_t semicolon = body.find(';');
      const std::string_view keysPart = body.substr(0, semicolon);
      const std::string_view message =
          semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
      if (keysPart.find("i=31") != std::string_view::npos && message.starts_with("OK")) {
        result.kitty = true;
      }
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
    if (final == 'c' && sequence.size() > 3 && sequence[2] == '?' &&
        parseParameters(sequence.substr(3, sequence.size() - 4), parameters)) {
      for (std::size_t p = 1; p < parameters.size(); ++p) {
        if (parameters[p] == 4) result.sixel = true;
      }
      result.answered = true;
      keys.append(input.substr(i + length));
      return true;
    }
    if (final == 't' && parseParameters(sequence.substr(2, sequence.size() - 3), parameters) &&
        parameters.size() == 3 && (parameters[0] == 4 || parameters[0] == 6)) {
      PixelSize& size = parameters[0] == 4 ? result.textArea : result.cell;
      size = {parameters[2], parameters[1]};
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
  return (tmux != nullptr && *tmux != '\0') || (sty != nullptr && *sty != '\0');
}

ProbeResult probeTerminal(TtyInput& input, int outputFd, std::chrono::milliseconds timeout) {
  ProbeResult result;
  if (insideMultiplexer()) {
    result.multiplexer = true;
    return result;
  }
  if (!isatty(input.fd()) || !isatty(outputFd)) return result;
  std::string_view query = kProbeQuery;
  while (!query.empty()) {
    const ssize_t written = write(outputFd, query.data(), query.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return result;
    query.remove_prefix(static_cast<std::size_t>(written));
  }
  result.probed = true;
  const std::string bytes = input.readRawBytes(timeout, [](std::string_view soFar) {
    ProbeResult scratch;
    std::string keys;
    return takeProbeAnswers(soFar, scratch, keys);
  });
  std::string keys;
  takeProbeAnswers(bytes, result, keys);  // answers that came in time count even without DA1
  input.pushTypeAhead(keys);
  return result;
}

TerminalSize terminalSize(int fd) {
  TerminalSize size;
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) != 0) return size;
  size.columns = window.ws_col;
  size.rows = window.ws_row;
  size.pixels = {window.ws_xpixel, window.ws_ypixel};
  return size;
}

PixelSize cellPixels(const ProbeResult& probe, const TerminalSize& size) {
  if (probe.cell.known()) return probe.cell;
  if (size.columns <= 0 || size.rows <= 0) return {};
  if (size.pixels.known())
    return {size.pixels.width / size.columns, size.pixels.height / size.rows};
  if (probe.textArea.known()) {
    return {probe.textArea.width / size.columns, probe.textArea.height / size.rows};
  }
  return {};
}

TerminalOutput terminalOutputForFd(int fd) {
  TerminalOutput output;
  output.write = [fd](std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // the terminal is gone: nothing left to show it on
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  };
  output.addRestore = [](std::string_view) {};
  output.size = [fd] { return terminalSize(fd); };
  return output;
}

}  // namespace gridlevs
