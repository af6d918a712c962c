#include "session/batch.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "base/threads.h"
#include "display/console.h"
#include "display/drawing_observer.h"
#include "display/plot_surface.h"
#include "display/screen_display.h"
#include "display/text_screen.h"
#include "display/transcript.h"
#include "files/file_table.h"
#include "session/frame.h"
#include "session/plot_cycle.h"
#include "session/startup_dialogue.h"
#include "session/typed_answers.h"

namespace gridlevs {
namespace {

// Plot mode with nothing shown.
class NoView : public Presenter {
 public:
  bool begin() override { return true; }
  void present(const Raster&, RowSpan) override {}
  void end() override {}
};

// Keeps the latest picture, as a snapshot file would hold it.
class LastPicture : public Presenter {
 public:
  bool begin() override { return true; }
  void present(const Raster& raster, RowSpan) override {
    if (!picture_) picture_ = std::make_unique<Raster>();
    *picture_ = raster;
  }
  void end() override {}
  const Raster* picture() const { return picture_.get(); }

 private:
  std::unique_ptr<Raster> picture_;  // 300 KB: not on the stack
};

// The console's text, line by line; the last line of a failed run is its report.
class KeptText : public Transcript {
 public:
  void text(std::span<const std::uint8_t> codes) override {
    current_.append(codes.begin(), codes.end());
  }
  void lineEnd() override {
    if (!current_.empty()) last_ = current_;
    current_.clear();
  }
  const std::string& lastLine() const { return current_.empty() ? last_ : current_; }

 private:
  std::string current_;
  std::string last_;
};

}  // namespace

std::string pictureName(const std::string& given, const std::string& extension) {
  std::string name = given.substr(given.find_last_of("/\\") + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (name.empty()) return "";
  return name + extension;
}

BatchOutcome renderBatchFile(const BatchFile& file, const std::string& picturePath,
                             BatchParts& parts) {
  // The wiring of an interactive run with redirected streams and no view, as a user answering
  // the name and then E.
  const std::unique_ptr<TextScreen> textScreen = parts.makeTextScreen();
  NoView view;
  LastPicture last;
  ScreenDisplay screen(*textScreen, view, &last);
  const std::unique_ptr<DrawingObserver> drawn =
      parts.makeObserver ? parts.makeObserver() : nullptr;
  screen.setDrawingObserver(drawn.get());
  TypedAnswers keys({file.answer, "E"}, nullptr);
  KeptText text;
  Console console(screen, keys, &text);
  PlotSurface surface(screen);
  screen.addModeListener([&] {
    surface.resetSurface();
    console.modeChanged();
  });
  FileTable files(parts.host);

  Frame frame({false, false}, console, keys);
  frame.setPause([] {});
  frame.addStartAction([&] { screen.saveStartupDisplay(); });
  frame.addErrorAction([&] { console.abandonInput(); });
  frame.addFileClosingAction([&] { files.closeAll(); });
  frame.addEndAction([&] {
    if (screen.displayUsed()) screen.restoreStartupDisplay();
  });
  frame.run([&] {
    const Grid grid = runStartupDialogue(console, files);
    runPlotCycle(
        grid, [&] { screen.enterPlotMode(); }, surface, console);
  });

  if (frame.reason() != EndReason::kNormal) return {false, text.lastLine()};
  if (!last.picture()) return {false, "no picture was drawn"};
  const std::string failure = drawn
                                  ? parts.writeObservedPicture(*last.picture(), *drawn, picturePath)
                                  : parts.writePicture(*last.picture(), picturePath);
  if (!failure.empty()) return {false, failure};
  return {true, picturePath};
}

int runBatch(const std::string& folder, const std::vector<BatchFile>& files, BatchParts& parts,
             std::FILE* out, std::FILE* err) {
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) {
    std::fprintf(err, "gridlevs: cannot make the folder %s: %s\n", folder.c_str(),
                 failed.message().c_str());
    return 1;
  }

  // Each picture's path; a name that a file before it already took is refused, so that no
  // two runs write the same file.
  std::vector<std::string> paths(files.size());
  std::vector<std::optional<BatchOutcome>> outcomes(files.size());
  std::map<std::string, std::string> taken;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = pictureName(files[i].given, parts.pictureExtension);
    if (!typeableAnswer(files[i].answer)) {
      outcomes[i] = BatchOutcome{false, "the name holds a control character: it cannot be typed"};
      continue;
    }
    if (name.empty()) {
      outcomes[i] = BatchOutcome{false, "no picture name can be made from this file name"};
      continue;
    }
    const auto [place, fresh] = taken.emplace(name, files[i].given);
    if (!fresh) {
      outcomes[i] = BatchOutcome{false, "its picture " + name + " is " + place->second + "'s"};
      continue;
    }
    paths[i] = (std::filesystem::path(folder) / name).string();
  }

  std::mutex guard;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      if (paths[i].empty()) continue;
      BatchOutcome outcome = renderBatchFile(files[i], paths[i], parts);
      const std::lock_guard lock(guard);
      outcomes[i] = std::move(outcome);
      finished.notify_one();
    }
  };
  const unsigned workers = std::max(1u, std::min<unsigned>(parts.workers, files.size()));
  std::vector<std::thread> threads;
  if (kHasThreads) {
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
  } else {
    work();
  }

  // The lines in the order of the files, each as soon as it and those before it are done.
  int status = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::unique_lock lock(guard);
    finished.wait(lock, [&] { return outcomes[i].has_value(); });
    const BatchOutcome outcome = *outcomes[i];
    lock.unlock();
    std::FILE* stream = outcome.written ? out : err;
    std::fprintf(stream, "%s: %s\n", files[i].given.c_str(), outcome.line.c_str());
    std::fflush(stream);
    if (!outcome.written) status = 1;
  }
  for (std::thread& thread : threads) thread.join();
  return status;
}

}  // namespace gridlevs
