#pragma once
// Picks the presenter the settings ask for, falling back to the in-memory
// display (with a line for the user) when the wanted one cannot be had.
#include <memory>
#include <string>
#include <vector>

#include "app/settings.hpp"
#include "host/presenter.hpp"
#include "platform/environment.hpp"

namespace pairplot {

std::unique_ptr<Presenter> choosePresenter(const Settings& settings, const Environment& environment,
                                           std::vector<std::string>& warnings);

}  // namespace pairplot
