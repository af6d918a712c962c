// gridlevs: asks for a grid file and draws it as a contour map. This file reads the command line,
// builds the program's objects once, wires them together and hands control to the frame.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "base/visible_text.h"
#include "display/console.h"
#include "display/plot_surface.h"
#include "display/screen_display.h"
#include "files/file_table.h"
#include "platform/host/console_streams.h"
#include "platform/host/cp437.h"
#include "platform/host/posix_host_files.h"
#include "platform/host/process_start.h"
#include "platform/host/snapshot_writer.h"
#include "platform/host/stdin_keyboard.h"
#include "platform/host/stream_screen.h"
#include "platform/present/presenter_choice.h"
#include "platform/present/symbols_presenter.h"
#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_screen.h"
#include "session/command_line.h"
#include "session/frame.h"
#include "session/grid_dump.h"
#include "session/plot_cycle.h"
#include "session/startup_dialogue.h"

#ifndef GRIDLEVS_VERSION
#define GRIDLEVS_VERSION "0"
#endif

namespace gridlevs {
namespace {

int runInteractive(const CommandLine& line) {
  const ConsoleStreams streams = detectConsoleStreams();
  TerminalSession terminal(streams);

  // Text mode: the terminal as it stands, or a plain transcript on a redirected output.
  std::unique_ptr<TerminalScreen> terminalScreen;
  StreamScreen streamScreen;
  StreamTranscript streamTranscript(STDOUT_FILENO);
  TextScreen* textScreen = &streamScreen;
  Transcript* transcript = &streamTranscript;
  if (streams.outputIsConsole) {
    terminalScreen = std::make_unique<TerminalScreen>(STDOUT_FILENO, terminal.windowSize(),
                                                      terminal.cursorPosition(), localeCharset());
    textScreen = terminalScreen.get();
    transcript = nullptr;
  }

  // Where plot mode is shown: asked of the terminal once, now, while nothing else is read.
  PresenterSetup setup;
  if (streams.outputIsConsole && terminal.input() != nullptr) {
    setup.probe = probeTerminal(*terminal.input(), STDOUT_FILENO);
  }
  setup.requested = line.screen;
  setup.outputIsTerminal = streams.outputIsConsole;
  setup.snapshot = line.snapshotFile.has_value();
  setup.terminal = terminalOutputForFd(STDOUT_FILENO);
  setup.terminal.addRestore = [&terminal](std::string_view bytes) {
    terminal.addRestoreSequence(bytes);
  };
  setup.symbols = {colourDepthFromEnvironment(), localeCharset()};
  std::unique_ptr<ChosenPresenter> presenter = makePresenter(std::move(setup));
  std::unique_ptr<SnapshotWriter> snapshot;
  if (line.snapshotFile) snapshot = std::make_unique<SnapshotWriter>(*line.snapshotFile);
  ScreenDisplay screen(*textScreen, *presenter, snapshot.get());

  auto beforeWait = [&](InputAhead ahead) {
    screen.beforeInput(ahead);
    if (terminalScreen) terminalScreen->flush();
  };
  std::unique_ptr<TerminalKeyboard> terminalKeyboard;
  std::unique_ptr<StdinKeyboard> stdinKeyboard;
  std::unique_ptr<StreamAndWindowKeyboard> streamKeyboard;
  Keyboard* keyboard = nullptr;
  if (terminal.input() != nullptr) {
    terminalKeyboard = std::make_unique<TerminalKeyboard>(*terminal.input());
    terminalKeyboard->setBeforeWait(beforeWait);
    // After a stop and continue, or a change of size: the text, or the picture, shown again.
    terminalKeyboard->setRedraw([&] {
      if (screen.inPlotMode()) {
        screen.presentAgain();
      } else if (terminalScreen) {
        terminalScreen->redraw();
        terminalScreen->flush();
      }
    });
    terminalKeyboard->attachSource(presenter.get());
    keyboard = terminalKeyboard.get();
  } else {
    // Answers from the redirected input, and from the window's keys while one shows the map.
    stdinKeyboard = std::make_unique<StdinKeyboard>(STDIN_FILENO);
    streamKeyboard = std::make_unique<StreamAndWindowKeyboard>(*stdinKeyboard, *presenter);
    streamKeyboard->setBeforeWait(beforeWait);
    keyboard = streamKeyboard.get();
  }

  Console console(screen, *keyboard, transcript);
  PlotSurface surface(screen);
  screen.addModeListener([&] {
    surface.resetSurface();
    console.modeChanged();
  });
  PosixHostFiles hostFiles;
  FileTable files(hostFiles);

  Frame frame({streams.outputIsConsole, streams.inputIsConsole}, console, *keyboard);
  frame.addStartAction([&] { screen.saveStartupDisplay(); });
  frame.addErrorAction([&] { console.abandonInput(); });
  frame.addFileClosingAction([&] { files.closeAll(); });
  frame.addEndAction([&] {
    if (screen.displayUsed()) screen.restoreStartupDisplay();
    if (terminalScreen) terminalScreen->flush();
    terminal.restore();
  });
  const int status = frame.run([&] {
    const Grid grid = runStartupDialogue(console, files);
    runPlotCycle(
        grid, [&] { screen.enterPlotMode(); }, surface, console);
  });
  if (snapshot) snapshot->reportFailure();
  return status;
}

}  // namespace
}  // namespace gridlevs

int main(int argc, char** argv) {
  using namespace gridlevs;
  prepareProcess();
  std::setlocale(LC_CTYPE, "");
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  CommandLine line;
  try {
    line = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "gridlevs: %s\nTry 'gridlevs --help'.\n",
                 visibleText(error.message).c_str());
    return 2;
  }
  switch (line.action) {
    case ProgramAction::kHelp:
      return writeWhole(usageText(), stdout, stderr);
    case ProgramAction::kVersion:
      return writeWhole("gridlevs " GRIDLEVS_VERSION "\n", stdout, stderr);
    case ProgramAction::kDump: {
      PosixHostFiles hostFiles;
      // The name comes from the command line in the host's encoding; the file table takes the
      // code page 437 bytes a user would have typed.
      return runDump(cp437NameFromHost(line.dumpFile), hostFiles, stdout, stderr);
    }
    case ProgramAction::kRun:
      break;
  }
  return runInteractive(line);
}
