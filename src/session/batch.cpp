#include "session/batch.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>

#include "base/host_error.h"
#include "base/run_time_error.h"
#include "base/visible_text.h"
#include "base/worker_pool.h"
#include "display/answer_rules.h"
#include "display/drawing_observer.h"
#include "display/keyboard.h"
#include "display/line_editor.h"
#include "display/screen_display.h"
#include "display/text_screen.h"
#include "display/transcript.h"
#include "files/host_file.h"
#include "session/load_hint.h"
#include "session/program_run.h"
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
    // A blank line leaves last_ alone, so a report followed by empty lines is still found.
    if (!current_.empty()) last_ = current_;
    current_.clear();
  }
  const std::string& lastLine() const { return current_.empty() ? last_ : current_; }

 private:
  std::string current_;
  std::string last_;
};

// The keys after the typed answers: none (the end of input), and a break as soon as the batch
// is asked to stop, so that a run being drawn or read is abandoned at its next look.
class StopKeys : public Keyboard {
 public:
  explicit StopKeys(const std::function<int()>& stopStatus) : stopStatus_(stopStatus) {}
  Key readKey() override { return {KeyCode::kEndOfInput, 0}; }
  bool keyWaiting() override { return true; }
  void discardTypeAhead() override {}
  void watchForBreak() override { check(); }
  void check() const {
    if (stopStatus_ && stopStatus_() != 0) throw BreakRequest{};
  }

 private:
  const std::function<int()>& stopStatus_;
};

// The batch's files for one run: every open and every read looks for a stop first, and a file
// refused for not being a regular file is noted.
class RunFiles : public HostFiles {
 public:
  RunFiles(HostFiles& host, const StopKeys& stop) : host_(host), stop_(stop) {}
  OpenResult openForReading(std::string_view name) override {
    stop_.check();
    OpenResult opened = host_.openForReading(name);
    if (opened.refusal == OpenRefusal::kNotRegular) notRegular_ = true;
    if (opened.file) opened.file = std::make_unique<File>(std::move(opened.file), stop_);
    return opened;
  }
  bool refusedNotRegular() const { return notRegular_; }

 private:
  class File : public HostFile {
   public:
    File(std::unique_ptr<HostFile> file, const StopKeys& stop)
        : file_(std::move(file)), stop_(stop) {}
    HostFileKind kind() const override { return file_->kind(); }
    ReadResult read(std::span<std::uint8_t> buffer) override {
      stop_.check();
      return file_->read(buffer);
    }
    ReadFailure close() override { return file_->close(); }

   private:
    std::unique_ptr<HostFile> file_;
    const StopKeys& stop_;
  };

  HostFiles& host_;
  const StopKeys& stop_;
  bool notRegular_ = false;
};

// The result lines: a line that cannot be written is remembered, and nothing more is tried on
// that stream.
class Lines {
 public:
  Lines(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  // `start` then `line`: nothing is allocated, so that a line is written also where memory
  // has run out.
  void write(std::FILE* stream, const char* start, const char* line) {
    int& failure = stream == out_ ? outFailure_ : errFailure_;
    if (failure != 0) return;
    errno = 0;
    const bool written = std::fprintf(stream, "%s%s\n", start, line) >= 0;
    if (!written || std::fflush(stream) != 0 || std::ferror(stream)) {
      failure = errno != 0 ? errno : EIO;
    }
  }
  void out(const std::string& start, const std::string& line) {
    write(out_, start.c_str(), line.c_str());
  }
  void err(const std::string& start, const std::string& line) {
    write(err_, start.c_str(), line.c_str());
  }
  void err(const std::string& line) { write(err_, "", line.c_str()); }
  // Says once on the error stream that the result lines were not all written; true when so.
  bool reportFailure() {
    if (outFailure_ == 0 && errFailure_ == 0) return false;
    if (outFailure_ != 0) {
      err(std::string("gridlevs: cannot write standard output: ") + std::strerror(outFailure_));
    }
    return true;
  }

 private:
  std::FILE* out_;
  std::FILE* err_;
  int outFailure_ = 0;
  int errFailure_ = 0;
};

// What to type so that the dialogue takes `name` as it stands: the name itself, or the name in
// double quotes where the dialogue would otherwise drop its blanks at either end or refuse it
// for a comma. Nothing, with the reason in `refusal`, where no answer gives the name.
std::optional<std::string> answerFor(const std::string& name, std::string& refusal) {
  if (!typeableAnswer(name)) {
    refusal = "the name holds a control character: it cannot be typed";
    return std::nullopt;
  }
  std::string answer = name;
  if (applyAnswerRules(name) != name) {
    if (name.find('"') != std::string::npos) {
      refusal = "the name holds a double quote: it cannot be typed as it stands";
      return std::nullopt;
    }
    answer = '"' + name + '"';
  }
  if (answer.size() > LineEditor::kMaxLength) {
    refusal = "the name is longer than the " + std::to_string(LineEditor::kMaxLength) +
              " characters an answer holds";
    return std::nullopt;
  }
  return answer;
}

std::string pathIn(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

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
  using Kind = BatchOutcome::Kind;
  // An interactive run with redirected streams and no view, as a user answering the name and
  // then E.
  const std::unique_ptr<TextScreen> textScreen = parts.makeTextScreen();
  NoView view;
  LastPicture last;
  ScreenDisplay screen(*textScreen, view, &last);
  const std::unique_ptr<DrawingObserver> drawn =
      parts.makeObserver ? parts.makeObserver() : nullptr;
  screen.setDrawingObserver(drawn.get());
  StopKeys stop(parts.stopStatus);
  TypedAnswers keys({file.answer, "E"}, &stop);
  KeptText text;
  RunFiles files(parts.host, stop);
  const RunOutcome run = runProgram({.screen = screen,
                                     .keyboard = keys,
                                     .transcript = &text,
                                     .files = files,
                                     .attached = {false, false},
                                     .pause = [] {}});

  if (run.reason == EndReason::kBreak) return {Kind::kNotDrawn, "stopped before it was drawn"};
  if (files.refusedNotRegular()) return {Kind::kFailed, "not a regular file"};
  if (run.reason != EndReason::kNormal) {
    std::string line = text.lastLine();
    if (run.failedLoad) {
      const std::optional<std::string> hint =
          loadFailureHint(*run.failedLoad,
                          parts.pathOnDisk ? parts.pathOnDisk(file.given) : file.given, parts.host);
      if (hint) line += "; " + *hint;
    }
    return {Kind::kFailed, line};
  }
  if (!last.picture()) return {Kind::kFailed, "no picture was drawn"};
  try {
    if (drawn) {
      parts.writeObservedPicture(*last.picture(), *drawn, picturePath);
    } else {
      parts.writePicture(*last.picture(), picturePath);
    }
  } catch (const HostError& error) {
    return {Kind::kFailed, "picture not written: " + error.message()};
  }
  return {Kind::kDrawn, visibleText(picturePath)};
}

int runBatch(const std::string& folder, const std::vector<BatchFile>& files, BatchParts& parts,
             std::FILE* out, std::FILE* err) {
  using Kind = BatchOutcome::Kind;
  Lines lines(out, err);
  if (parts.makeFolder) {
    try {
      parts.makeFolder(folder);
    } catch (const HostError& error) {
      lines.err("gridlevs: cannot make the folder " + visibleText(folder) + ": " + error.message());
      return 1;
    }
  }

  // The given files, so that no picture replaces one of them (a grid file named NAME.png, a
  // picture's name that is a link to one).
  std::map<std::string, std::string> given;
  if (parts.fileIdentity) {
    for (const BatchFile& file : files) {
      const std::string identity =
          parts.fileIdentity(parts.pathOnDisk ? parts.pathOnDisk(file.given) : file.given);
      if (!identity.empty()) given.emplace(identity, file.given);
    }
  }

  // Each picture's path; a name that a file before it already took is refused, so that no
  // two runs write the same file.
  std::vector<std::string> paths(files.size());
  std::vector<std::optional<BatchOutcome>> outcomes(files.size());
  std::vector<BatchFile> typed(files);
  std::map<std::string, std::string> taken;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = pictureName(files[i].given, parts.pictureExtension);
    std::string refusal;
    const std::optional<std::string> answer = answerFor(files[i].answer, refusal);
    if (!answer) {
      outcomes[i] = {Kind::kFailed, refusal};
      continue;
    }
    typed[i].answer = *answer;
    if (name.empty()) {
      outcomes[i] = {Kind::kFailed, "no picture name can be made from this file name"};
      continue;
    }
    const std::string path = pathIn(folder, name);
    if (!given.empty()) {
      if (const auto input = given.find(parts.fileIdentity(path)); input != given.end()) {
        outcomes[i] = {Kind::kFailed, "skipped: " + visibleText(path) +
                                          " would replace the grid file " +
                                          visibleText(input->second)};
        continue;
      }
    }
    // Taken only by a file that is drawn into it.
    const auto [place, fresh] = taken.emplace(name, files[i].given);
    if (!fresh) {
      outcomes[i] = {Kind::kFailed, "skipped: " + visibleText(name) + " is already " +
                                        visibleText(place->second) + "'s picture"};
      continue;
    }
    paths[i] = path;
  }

  // Made before any file is drawn: what a line starts with, and the outcome of a file for
  // which memory ran out, so that neither needs memory then.
  std::vector<std::string> starts;
  std::vector<BatchOutcome> outOfMemory;
  starts.reserve(files.size());
  for (const BatchFile& file : files) starts.push_back(visibleText(file.given) + ": ");
  outOfMemory.assign(files.size(), {Kind::kFailed, "not enough memory to draw it"});

  const auto stopped = [&] { return parts.stopStatus && parts.stopStatus() != 0; };
  std::mutex guard;
  std::atomic<std::size_t> next{0};
  auto work = [&](std::size_t) {
    for (std::size_t i; (i = next++) < files.size();) {
      if (paths[i].empty()) continue;
      BatchOutcome outcome{Kind::kNotDrawn, ""};
      try {
        if (!stopped()) outcome = renderBatchFile(typed[i], paths[i], parts);
      } catch (const std::bad_alloc&) {
        // Memory for the run's own screen and picture, before the frame that reports it.
        outcome = std::move(outOfMemory[i]);
      }
      const std::lock_guard lock(guard);
      outcomes[i] = std::move(outcome);
    }
  };

  // The lines in the order of the files, each as soon as it and those before it are done.
  std::size_t printed = 0;
  int drawn = 0;
  int failed = 0;
  int notDrawn = 0;
  const auto printReady = [&] {
    for (;; ++printed) {
      {
        const std::lock_guard lock(guard);
        if (printed == files.size() || !outcomes[printed]) return;
      }
      // Set once, and left alone by the workers from then on.
      const BatchOutcome& outcome = *outcomes[printed];
      switch (outcome.kind) {
        case Kind::kDrawn:
          ++drawn;
          lines.out(starts[printed], outcome.line);
          break;
        case Kind::kFailed:
          ++failed;
          lines.err(starts[printed], outcome.line);
          break;
        case Kind::kNotDrawn:
          ++notDrawn;
          break;
      }
    }
  };
  const std::size_t workers =
      std::max<std::size_t>(1, std::min<std::size_t>(parts.workers, files.size()));
  runOnWorkers(workers, work, printReady, std::chrono::milliseconds(20));
  printReady();

  char summary[96];
  std::snprintf(summary, sizeof summary, "%d drawn, %d failed", drawn, failed);
  char stops[48] = "";
  if (notDrawn > 0) std::snprintf(stops, sizeof stops, ", %d not drawn (stopped)", notDrawn);
  lines.write(err, summary, stops);
  const bool linesLost = lines.reportFailure();
  if (const int status = parts.stopStatus ? parts.stopStatus() : 0; status != 0) return status;
  return failed > 0 || linesLost ? 1 : 0;
}

}  // namespace gridlevs
