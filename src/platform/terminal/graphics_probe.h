// What the terminal can show, found out once at start: the kitty graphics query, the pixel-size
// queries and the device attributes, sent in one write with the attributes last as the sentinel.
//
// Sent: ESC _ G i=31,s=1,v=1,a=q,t=d,f=24;AAAA ESC \   kitty graphics query (a 1 x 1 image)
//       ESC [ 14 t                                    text area size in pixels
//       ESC [ 16 t                                    cell size in pixels
//       ESC [ ? 2 ; 1 S                               the largest sixel image (XTSMGRAPHICS)
//       ESC [ > q                                     the terminal's name and version
//       ESC [ c                                       primary device attributes (DA1)
// Answers: ESC _ G i=31;OK ESC \, ESC [ 4 ; h ; w t, ESC [ 6 ; h ; w t, ESC [ ? 2 ; 0 ; w ; h S
// (any other status is no answer), ESC P > | name ESC \, ESC [ ? p ; p ... c.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "display/cell_display.h"
#include "platform/terminal/terminal_size.h"

namespace gridlevs {

struct ProbeResult {
  bool probed = false;        // the queries were sent
  bool answered = false;      // the device attributes came back before the timeout
  bool multiplexer = false;   // inside tmux or screen: no terminal graphics assumed
  bool kitty = false;         // the kitty graphics query was answered OK before DA1
  bool sixel = false;         // DA1 lists 4
  bool inlineImages = false;  // the name is one of a terminal that shows OSC 1337 images
  PixelSize textArea;         // CSI 14 t
  PixelSize cell;             // CSI 16 t
  PixelSize sixelLimit;       // CSI ? 2 ; 1 S: the largest sixel image (0 x 0: not answered)
  // Where the cursor stood: the reply to the cursor query sent with the others (inside a
  // multiplexer too), if it came in time.
  std::optional<CellPosition> cursor;
};

// The cursor query, then the graphics queries, sent at once: one round trip and one wait. The
// device attributes (DA1) are asked last, and every terminal answers them, in order: their
// answer ends the wait.
const std::string& probeQuery();

// Takes the answers to kProbeQuery out of `input` (bytes read from the terminal so far) and puts
// what they say into `result`. Everything else stays in `keys`, in order: keys typed meanwhile.
// Returns true once the DA1 answer was seen; bytes after it are keys as well.
bool takeProbeAnswers(std::string_view input, ProbeResult& result, std::string& keys);

// Whether the environment says we run inside tmux or screen ($TMUX, $STY).
bool insideMultiplexer();

class TtyInput;

// Sends the queries on `outputFd` and reads the terminal's input (in raw mode) until the DA1
// answer or `timeout`, so a terminal that never answers costs that once. Bytes that are no
// answer stay in `input` as type-ahead, in the order they came. Inside a multiplexer only the
// cursor is asked (until its reply or `timeout`) and `multiplexer` is set. Asked in the
// foreground only (job_control.h), with a stop held back until the answers are read. The wait
// is long: a terminal still drawing its first frames, or one at the end of a slow link, answers
// late, and an answer that came after the wait would be taken for typed keys; a terminal that
// answers at all ends the wait at once.
ProbeResult probeTerminal(TtyInput& input, int outputFd,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

// The size of one cell in pixels: CSI 16 t, else the window's pixels / cells, else CSI 14 t /
// cells; unknown (0 x 0) when nothing tells it.
PixelSize cellPixels(const ProbeResult& probe, const TerminalSize& size);

}  // namespace gridlevs
