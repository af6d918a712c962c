// gridlevs: asks for a grid file and draws it as a contour map. This file reads the command line,
// builds the program's objects once, wires them together and hands control to the frame.
#include <clocale>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "base/visible_text.h"
#include "contour/contour_tracer.h"
#include "display/console.h"
#include "display/plot_surface.h"
#include "display/screen_display.h"
#include "files/file_table.h"
#include "platform/host/console_streams.h"
#include "platform/host/cp437.h"
#include "platform/host/posix_host_files.h"
#include "platform/host/process_start.h"
#include "platform/host/processors.h"
#include "platform/host/snapshot_writer.h"
#include "platform/present/console_devices.h"
#include "platform/present/presenter_choice.h"
#include "platform/terminal/terminal.h"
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
  ContourTracer::setThreadCount(workThreadsFromEnvironment());
  const ConsoleStreams streams = detectConsoleStreams();
  TerminalSession terminal(streams);

  ConsoleDevices devices(terminal);
  std::unique_ptr<ChosenPresenter> presenter =
      devices.makePresenter(line.screen, line.snapshotFile.has_value());
  std::unique_ptr<SnapshotWriter> snapshot;
  if (line.snapshotFile) snapshot = std::make_unique<SnapshotWriter>(*line.snapshotFile);
  ScreenDisplay screen(devices.textScreen(), *presenter, snapshot.get());
  Keyboard& keyboard = devices.makeKeyboard(screen, *presenter);

  Console console(screen, keyboard, devices.transcript());
  PlotSurface surface(screen);
  screen.addModeListener([&] {
    surface.resetSurface();
    console.modeChanged();
  });
  PosixHostFiles hostFiles;
  FileTable files(hostFiles);

  Frame frame({streams.outputIsConsole, streams.inputIsConsole}, console, keyboard);
  frame.addStartAction([&] { screen.saveStartupDisplay(); });
  frame.addErrorAction([&] { console.abandonInput(); });
  frame.addFileClosingAction([&] { files.closeAll(); });
  frame.addEndAction([&] { devices.endRun(screen); });
  const int status = frame.run([&] {
    const Grid grid = runStartupDialogue(console, files);
    runPlotCycle(
        grid, [&] { screen.enterPlotMode(); }, surface, console);
  });
  if (snapshot && snapshot->reportFailure()) return 1;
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
