// The pool on a host whose programs have one thread: the tasks run in turn
// on the caller's thread, as worker 0, so nothing waits and whileWaiting is
// never needed. An exception from a task skips the rest, as with threads.
#include "core/work_pool.hpp"

namespace pairplot {

struct WorkPool::Crew {};

WorkPool::WorkPool(unsigned /*threads*/, const BeforeStart& /*beforeStart*/)
    : crew_(std::make_unique<Crew>()) {}

WorkPool::~WorkPool() = default;

unsigned WorkPool::threads() const { return 1; }

void WorkPool::run(std::size_t tasks, const Task& task,
                   const std::function<void()>& /*whileWaiting*/) {
  for (std::size_t index = 0; index < tasks; ++index) task(index, 0);
}

}  // namespace pairplot
