#pragma once
// Keeps the facts each pass over the data file hands its observer.
#include <optional>

#include "data/line_facts.hpp"

namespace pairplot::testing {

struct PassRecorder : PassObserver {
  void passEnded(DataPass pass, const LineFacts& facts) override {
    (pass == DataPass::extentScan ? scan : plot) = facts;
  }
  std::optional<LineFacts> scan;
  std::optional<LineFacts> plot;
};

}  // namespace pairplot::testing
