#pragma once
// Picks the presenter the settings ask for, falling back to the in-memory
// display (with a line for the user) when the wanted one cannot be had.
#include <memory>
#include <string>
#include <vector>

#include "app/output_report.hpp"
#include "app/settings.hpp"
#include "host/presenter.hpp"
#include "platform/environment.hpp"

namespace pairplot {

// `warnings` gets the lines to show before the run; `outputs` learns of a
// window that PAIRPLOT_DISPLAY=window asked for and that cannot be had.
std::unique_ptr<Presenter> choosePresenter(const Settings& settings, const Environment& environment,
                                           std::vector<std::string>& warnings,
                                           OutputReport& outputs);

}  // namespace pairplot
