#pragma once
// A terminal played by a script on a pseudo-terminal: the program under test
// talks to the slave side; the script waits for the end of the query batch on
// the master side, then sends its chosen bytes, one piece at a time, and
// keeps reading whatever else the program writes.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pairplot::testing {

struct ScriptStep {
  std::string bytes;
  std::chrono::milliseconds pauseBefore{0};
};

class ScriptedTerminal {
 public:
  // columns x rows, as the terminal driver reports them.
  ScriptedTerminal(int columns, int rows, int pixelWidth = 0, int pixelHeight = 0);
  ~ScriptedTerminal();
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  // The slave side, for the program; the caller owns a fresh descriptor.
  int openSlave() const;
  // Starts argv (a path) in a session of its own with this terminal as its
  // controlling terminal and standard input, in the test's environment with
  // the changes given ("" removes), in workingDirectory; standard output and
  // error go to outputPath. Returns the process id, or -1.
  pid_t startProgram(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& changes,
                     const std::string& workingDirectory, const std::string& outputPath) const;
  // The terminal driver passes line feeds on as they are, with no carriage
  // return added: what arrives is exactly what the program wrote.
  void keepLineFeeds();
  // Bytes the user types now (they go in at once).
  void typeNow(const std::string& bytes);
  // Typed before the program runs: returns once the terminal driver has
  // taken them in (its echo came back).
  void typeAhead(const std::string& bytes);
  // The answer to the query batch, sent once the batch has arrived.
  void answerQueriesWith(std::vector<ScriptStep> steps);
  // From now on, each time the program writes request, reply is typed (a
  // terminal's answer to a query it is sent again and again).
  void answerEach(const std::string& request, const std::string& reply);
  // Everything the program has written so far.
  std::string written() const;
  // Everything written once done holds for it (or after a few seconds).
  std::string writtenWhen(const std::function<bool(const std::string&)>& done) const;
  // Everything written once it contains marker (or after a few seconds).
  std::string writtenOnce(std::string_view marker) const;
  // Everything written before now on the slave side, all of it read: a
  // fence written on slave travels behind whatever a program wrote before
  // it, so once the fence has come through nothing earlier is still in the
  // terminal driver. The fence itself is taken out of what was written.
  std::string writtenUpToNow(int slave);

 private:
  void run();
  // Waits until what has been written satisfies done (or a few seconds
  // pass, should the program under test never write it); returns the text.
  template <typename Done>
  std::string waitForWritten(Done done) const;

  struct StandingAnswer {
    std::string request;
    std::string reply;
    std::size_t searchedTo = 0;
  };
  void answerStanding();

  int master_ = -1;
  std::vector<StandingAnswer> standing_;  // guarded by mutex_
  std::string slaveName_;
  std::vector<ScriptStep> steps_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable grown_;  // written_ got longer
  std::string written_;
  int fences_ = 0;
  std::thread thread_;
};

}  // namespace pairplot::testing
