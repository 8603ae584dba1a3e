#include "app/presenter_choice.hpp"

#include "host/none_presenter.hpp"
#include "host/window_presenter.hpp"

namespace pairplot {

std::unique_ptr<Presenter> choosePresenter(const Settings& settings,
                                           const Environment& /*environment*/,
                                           std::vector<std::string>& warnings) {
  switch (settings.display) {
    case DisplayChoice::none:
    case DisplayChoice::automatic:
      break;
    case DisplayChoice::window: {
      std::string warning;
      std::unique_ptr<Presenter> presenter = makeWindowPresenter(warning);
      if (!warning.empty()) warnings.push_back(warning);
      return presenter;
    }
    default:
      warnings.push_back(
          "pairplot: this display is not available in this build; showing nothing (none)");
      break;
  }
  return std::make_unique<NonePresenter>();
}

}  // namespace pairplot
