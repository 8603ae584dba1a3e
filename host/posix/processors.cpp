/*
 * Counts the processors this process may run on from its affinity mask, falling back to the
 * hardware count, then to 1.
 */
#include "host/processors.hpp"

#include <sched.h>

#include <thread>

namespace pairplot {

unsigned usableProcessors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

}  // namespace pairplot
