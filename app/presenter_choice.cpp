#include "app/presenter_choice.hpp"

#include "host/none_presenter.hpp"

namespace pairplot {

std::unique_ptr<Presenter> choosePresenter(const Settings& settings,
                                           const Environment& /*environment*/,
                                           std::vector<std::string>& warnings) {
  switch (settings.display) {
    case DisplayChoice::none:
    case DisplayChoice::automatic:
      break;
    default:
      warnings.push_back(
          "pairplot: this display is not available in this build; showing nothing (none)");
      break;
  }
  return std::make_unique<NonePresenter>();
}

}  // namespace pairplot
