// gridlevs: asks for a grid file and draws it as a contour map. This file reads the command line,
// builds the program's objects once, wires them together and hands control to the frame.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "base/visible_text.h"
#include "contour/contour_tracer.h"
#include "display/screen_display.h"
#include "files/file_table.h"
#include "platform/gdal/loaded_raster.h"
#include "platform/host/atomic_file.h"
#include "platform/host/console_streams.h"
#include "platform/host/file_source.h"
#include "platform/host/folders.h"
#include "platform/host/memory_pages.h"
#include "platform/host/picture_output.h"
#include "platform/host/png_encoder.h"
#include "platform/host/process_start.h"
#include "platform/host/processors.h"
#include "platform/host/snapshot_writer.h"
#include "platform/host/stop_signals.h"
#include "platform/host/stream_screen.h"
#include "platform/present/console_devices.h"
#include "platform/present/presenter_choice.h"
#include "platform/shared/cp437.h"
#include "platform/shared/posix_host_files.h"
#include "platform/terminal/terminal.h"
#include "session/batch.h"
#include "session/command_line.h"
#include "session/convert.h"
#include "session/frame.h"
#include "session/grid_dump.h"
#include "session/load_hint.h"
#include "session/program_run.h"
#include "session/startup_dialogue.h"
#include "session/typed_answers.h"

#ifndef GRIDLEVS_VERSION
#define GRIDLEVS_VERSION "0"
#endif

namespace gridlevs {
namespace {

// How long --convert and --dump wait for a program to write to a FIFO given as the source.
constexpr int kFifoWriterWaitMs = 5000;

// The path of the file that `hostPath` opens, letter case as it is on the disk (a name found
// ignoring case), so that a command the hint suggests names the same file.
std::string pathOnDisk(const std::string& hostPath) {
  const CaseLookup found = findIgnoringCase(hostPath);
  return found.missing == OpenRefusal::kNone ? found.path : hostPath;
}

// The files one run of a batch holds open at once, with one to spare: the grid file while it
// is read, later the picture's new file.
constexpr int kBatchRunFiles = 2;

// The hint for a file that failed to load, if it has one, on standard error; the file is
// looked at only when it is a regular file, so that this never waits.
void printLoadHint(const std::string& typedName) {
  PosixHostFiles regularFiles;
  regularFiles.setRegularFilesOnly(true);
  const std::optional<std::string> hint =
      loadFailureHint(typedName, pathOnDisk(hostPathFor(typedName)), regularFiles);
  if (hint) std::fprintf(stderr, "gridlevs: %s\n", hint->c_str());
}

int runInteractive(const CommandLine& line) {
  const ConsoleStreams streams = detectConsoleStreams();
  TerminalSession terminal(streams);
  reserveWorkerStacks();
  shareOneHeap();
  ContourTracer::setThreadCount(workThreadsFromEnvironment());

  ConsoleDevices devices(terminal);
  std::unique_ptr<ChosenPresenter> presenter =
      devices.makePresenter(line.screen, line.snapshotFile.has_value());
  std::unique_ptr<SnapshotWriter> snapshot;
  std::unique_ptr<DrawingRecord> drawn;
  if (line.snapshotFile) {
    drawn = recordFor(line.picture);
    snapshot = std::make_unique<SnapshotWriter>(
        *line.snapshotFile, [&](const Raster& raster, std::vector<std::uint8_t>& bytes) {
          encodePicture(line.picture, raster, drawn.get(), bytes);
        });
  }
  ScreenDisplay screen(devices.textScreen(), *presenter, snapshot.get());
  screen.setDrawingObserver(drawn.get());
  // Plot mode draws all over the picture (the frame alone crosses every page of it): its pages
  // are made ready at once the first time.
  screen.addModeListener([&screen, prepared = false]() mutable {
    if (prepared) return;
    prepared = true;
    const Raster& raster = screen.raster();
    prepareForWriting(raster.pixels.data(), raster.pixels.size());
  });
  Keyboard& keyboard = devices.makeKeyboard(screen, *presenter);

  // A grid file named on the command line is the first answer, typed before anything else.
  std::unique_ptr<TypedAnswers> typedFirst;
  if (line.firstAnswer) {
    typedFirst = std::make_unique<TypedAnswers>(
        std::vector<std::string>{cp437NameFromHost(*line.firstAnswer)}, &keyboard);
  }
  PosixHostFiles hostFiles;
  const RunOutcome outcome = runProgram({
      .screen = screen,
      .keyboard = typedFirst ? *typedFirst : keyboard,
      .transcript = devices.transcript(),
      .files = hostFiles,
      .attached = {streams.outputIsConsole, streams.inputIsConsole},
      // A file that takes long to open or read (a FIFO without a writer, an endless device)
      // can be left with two break keys, and the typed name is on the screen meanwhile.
      .watchFiles =
          [&](std::function<void()> watch) {
            if (!watch) return hostFiles.setWatch({});
            hostFiles.setWatch([&devices, watch] {
              devices.flushText();
              watch();
            });
          },
      .keyWaitSkip = [&] { return presenter->closedByUser(); },
      .endRun = [&] { devices.endRun(screen); },
  });
  // What to do with a file that failed to load, now that the terminal is given back.
  if (outcome.failedLoad) printLoadHint(*outcome.failedLoad);
  // Why no window opened where one was asked for, now that the terminal is restored (the
  // window's libraries were kept quiet while it was tried).
  if (line.screen == ScreenMode::kWindow) {
    const std::string failure = presenter->windowFailure();
    if (!failure.empty()) {
      std::fprintf(stderr, "gridlevs: no window: %s\n", visibleText(failure).c_str());
    }
  }
  writeNoteAfterRun(*presenter);
  if (snapshot && snapshot->reportFailure()) return 1;
  return outcome.status;
}

int runBatchCommand(const CommandLine& line) {
  std::vector<BatchFile> files;
  for (const std::string& given : line.files) {
    files.push_back({given, cp437NameFromHost(given)});
  }
  // Only regular files are read, so that no file can keep the batch waiting.
  PosixHostFiles hostFiles;
  hostFiles.setRegularFilesOnly(true);
  const StopSignals signals;
  // A reader of the result lines that goes away (`| head -1`) fails those lines, as a full
  // disk does, instead of ending the batch partway: the pictures are its work.
  std::signal(SIGPIPE, SIG_IGN);
  BatchParts parts{
      .host = hostFiles,
      .makeTextScreen = [] { return std::make_unique<StreamScreen>(); },
      .writePicture =
          [](const Raster& raster, const std::string& path) {
            writePictureFile(path, raster,
                             [](const Raster& picture, std::vector<std::uint8_t>& bytes) {
                               encodePng(picture, bytes);
                             });
          },
      // Never more runs at once than the limit of open files leaves room for, so
      // that no file is refused for the files the others hold.
      .workers =
          static_cast<unsigned>(runsWithinFileLimit(workThreadsFromEnvironment(), kBatchRunFiles)),
      .makeFolder = makeFolders,
      .stopStatus = &StopSignals::status,
      .pathOnDisk = pathOnDisk,
      .fileIdentity = fileIdentity};
  if (recordFor(line.picture)) {
    parts.makeObserver = [&line]() -> std::unique_ptr<DrawingObserver> {
      return recordFor(line.picture);
    };
    parts.writeObservedPicture = [&line](const Raster& raster, DrawingObserver& drawn,
                                         const std::string& path) {
      // `drawn` is what makeObserver made for this run.
      const auto& record = static_cast<const DrawingRecord&>(drawn);
      writePictureFile(path, raster, [&](const Raster& last, std::vector<std::uint8_t>& bytes) {
        encodePicture(line.picture, last, &record, bytes);
      });
    };
  }
  parts.pictureExtension = line.picture.format == PictureFormat::kSvg ? ".svg" : ".png";
  return runBatch(line.batchFolder, files, parts, stdout, stderr);
}

int runConvertCommand(const CommandLine& line) {
  ConvertHost host;
  host.open = [](const std::string& path) {
    OpenedSource opened = openByteSource(path, kFifoWriterWaitMs);
    return ConvertSource{std::move(opened.source), opened.regular};
  };
  if (rasterModuleBuilt()) {
    host.readRaster = [](const std::string& path, const ProgressReport& progress) {
      RasterCollector collector(progress);
      const auto threads = static_cast<unsigned>(workThreadsFromEnvironment());
      const RasterReceiver receiver{[&](const RasterShape& shape) {
                                      const GridSize size =
                                          collector.begin(shape.rows, shape.cols, shape.format,
                                                          shape.noData, shape.scale, shape.offset);
                                      return RasterPlan{size.rows, size.cols, threads};
                                    },
                                    [&](const RasterRows& rows) { collector.addRows(rows); }};
      readRasterThroughModule(path, receiver);
      return collector.result();
    };
  }
  host.write = [](const std::string& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes);
  };
  host.readBack = [](const std::string& path) -> std::optional<std::string> {
    if (!namesRegularFile(path)) return std::nullopt;  // a FIFO or a device: nothing to read
    PosixHostFiles hostFiles;
    FileTable files(hostFiles);
    try {
      loadGridFile(cp437NameFromHost(path), files);
    } catch (const RunTimeError& error) {
      return reportLine(error);
    }
    return std::nullopt;
  };
  host.showProgress = ::isatty(2) == 1;
  return runConvert({line.convertSource, line.convertDestination, line.levels}, host, stdout,
                    stderr);
}

}  // namespace
}  // namespace gridlevs

int main(int argc, char** argv) {
  using namespace gridlevs;
  prepareProcess();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  CommandLine line;
  try {
    line = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "gridlevs: %s\nTry 'gridlevs --help'.\n",
                 visibleText(error.message()).c_str());
    return 2;
  }
  // The libraries a window or a raster brings take the user's character set from the locale.
  // A run without a screen loads neither and reads no character set (the terminal's is looked
  // up where it is used), so it leaves the locale, whose loading is a tenth of a short run.
  if (line.action != ProgramAction::kRun || line.screen != ScreenMode::kNone) {
    std::setlocale(LC_CTYPE, "");
  }
  switch (line.action) {
    case ProgramAction::kHelp:
      return writeWhole(usageText(), stdout, stderr);
    case ProgramAction::kVersion:
      return writeWhole("gridlevs " GRIDLEVS_VERSION "\n", stdout, stderr);
    case ProgramAction::kDump: {
      PosixHostFiles hostFiles;
      // A named FIFO has a writer within the converter's wait, or is given up; standard input
      // is waited for as long as it takes.
      if (line.dumpFile != "-") hostFiles.setWriterWait(kFifoWriterWaitMs);
      // The name comes from the command line in the host's encoding; the file table takes the
      // code page 437 bytes a user would have typed. "-" is standard input.
      const std::string name = line.dumpFile == "-" ? "/dev/stdin" : line.dumpFile;
      PosixHostFiles regularFiles;
      regularFiles.setRegularFilesOnly(true);
      const std::string typed = cp437NameFromHost(name);
      const std::string shown = line.dumpFile == "-" ? line.dumpFile : pathOnDisk(line.dumpFile);
      return runDump({typed, shown, hostFiles, regularFiles}, stdout, stderr);
    }
    case ProgramAction::kBatch:
      return runBatchCommand(line);
    case ProgramAction::kConvert:
      return runConvertCommand(line);
    case ProgramAction::kRun:
      break;
  }
  return runInteractive(line);
}
