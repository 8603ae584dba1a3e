#include "app/follow_run.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "host/none_presenter.hpp"
#include "host/picture/screen_dump.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

namespace {

using Clock = std::chrono::steady_clock;

// The key the graph's run is handed when a fresh run of the data ends in a
// screen: the program never looks at which key ends its wait.
constexpr std::uint8_t endingKey = 13;

// A run of the program out of sight: on its own PC, its keys always
// waiting, nothing shown. What it drew at its key wait, if it got there,
// and the text screen it ended with are kept.
class UnseenRun {
 public:
  explicit UnseenRun(const RunHost& host) : run_(host, keys_) {
    run_.pc().video.addObserver(graph_);
    run_.run();
    screen_ = renderTextScreen(run_.pc().video);
  }

  // The graph, where the run drew one and a key ended it.
  const Vga* graph() const {
    if (run_.outcome() != RunOutcome::complete || !graph_.picture) return nullptr;
    return &*graph_.picture;
  }
  const std::string& screen() const { return screen_; }
  const ProgramRun& run() const { return run_; }

 private:
  struct GraphAtKeyWait : DisplayObserver {
    void keyAwaited(std::uint8_t mode, const Vga& vga) override {
      if (mode == vgaGraphicsMode) picture = vga;
    }
    std::optional<Vga> picture;
  };

  NoneKeySource keys_;
  GraphAtKeyWait graph_;
  ProgramRun run_;
  std::string screen_;
};

class FollowSession {
 public:
  FollowSession(RunHost& host, LiveData& data,
                const std::function<void(const std::string&)>& pictureShown)
      : host_(host), data_(data), pictureShown_(pictureShown) {}

  RunEnd run();
  // The wait for the key of a graph's run on `shown`, with the display's
  // keys `inner`.
  void waitAtGraph(Keyboard& keyboard, KeySource& inner, Pc& shown);

 private:
  // The keys of a graph's run: the display's, with the data followed while
  // the graph waits.
  class FollowKeys : public KeySource {
   public:
    FollowKeys(FollowSession& session, KeySource& inner) : session_(session), inner_(inner) {}
    void showOn(Pc& pc) { pc_ = &pc; }
    void pollKeys(Keyboard& keyboard) override { inner_.pollKeys(keyboard); }
    void waitForKeys(Keyboard& keyboard) override { session_.waitAtGraph(keyboard, inner_, *pc_); }

   private:
    FollowSession& session_;
    KeySource& inner_;
    Pc* pc_ = nullptr;
  };

  // Data still arriving are taken until a run of them so far draws a graph,
  // or until they have all come.
  void awaitFirstGraph();
  void beginRun() {
    data_.runBegins();
    lastRun_ = Clock::now();
  }
  bool mayRunAgain() const { return Clock::now() - lastRun_ >= betweenFollowedRuns; }
  // The data run again out of sight, and what that run shows put in place.
  void runAgain(Pc& shown);

  RunHost& host_;
  LiveData& data_;
  const std::function<void(const std::string&)>& pictureShown_;
  // The run whose graph is shown, when it is not the graph's run itself.
  std::unique_ptr<UnseenRun> latest_;
  // A fresh run ended in a screen: the program runs again on the display.
  bool runShown_ = false;
  Clock::time_point lastRun_{};
};

void FollowSession::awaitFirstGraph() {
  const Clock::time_point start = Clock::now();
  while (data_.arriving()) {
    const bool changed = data_.changed(followSlice);
    if (!changed || !mayRunAgain() || Clock::now() - start < firstFollowedRunAfter) continue;
    beginRun();
    if (UnseenRun(host_).graph() != nullptr) return;
  }
}

void FollowSession::runAgain(Pc& shown) {
  beginRun();
  auto fresh = std::make_unique<UnseenRun>(host_);
  if (const Vga* graph = fresh->graph()) {
    shown.video.vga() = *graph;
    pictureShown_(fresh->screen());
    latest_ = std::move(fresh);
    shown.video.announceKeyWait();
    return;
  }
  if (!data_.arriving()) runShown_ = true;
}

void FollowSession::waitAtGraph(Keyboard& keyboard, KeySource& inner, Pc& shown) {
  if (shown.video.currentMode() != vgaGraphicsMode || !data_.goOn()) {
    inner.waitForKeys(keyboard);
    return;
  }
  // The graph's run's own graph: its screen file is that of a graph's run
  // at its end, the start's text screen cleared.
  if (!latest_) pictureShown_(renderTextScreen(VideoBios(host_.display.displayStart())));
  bool pending = false;
  for (;;) {
    const bool keysAtOnce = inner.keysAlwaysWaiting();
    if (!keysAtOnce) {
      inner.waitForKeysFor(keyboard, followSlice);
      if (keyboard.keyStored()) return;
    }
    if (!data_.goOn() && !pending) {
      inner.waitForKeys(keyboard);
      return;
    }
    pending = data_.changed(keysAtOnce ? followSlice : std::chrono::milliseconds(0)) || pending;
    if (!pending || !mayRunAgain()) continue;
    pending = false;
    runAgain(shown);
    if (runShown_) {
      keyboard.push(endingKey);
      return;
    }
  }
}

RunEnd FollowSession::run() {
  if (data_.arriving()) awaitFirstGraph();
  data_.beforeShowing();
  for (;;) {
    FollowKeys keys(*this, host_.display.keys());
    ProgramRun shown(host_, keys);
    keys.showOn(shown.pc());
    host_.display.attach(shown.pc().video);
    if (host_.watch) host_.watch(shown.pc());
    beginRun();
    const int status = shown.run();
    if (!runShown_) return giveBack(host_, shown, status, latest_ ? latest_->run() : shown);
    runShown_ = false;
    latest_.reset();
  }
}

}  // namespace

RunEnd runFollowed(RunHost host, LiveData& data,
                   const std::function<void(const std::string& screen)>& pictureShown) {
  FollowSession session(host, data, pictureShown);
  return session.run();
}

}  // namespace pairplot
