#pragma once
// How many processors this process may run on: those of its affinity mask
// (taskset, a container's share), not all the machine has.
namespace pairplot {

unsigned usableProcessors();

}  // namespace pairplot
