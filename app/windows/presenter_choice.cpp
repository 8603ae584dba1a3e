// The presenters of the Windows build: the in-memory display for now.
#include "app/presenter_choice.hpp"

#include "host/none_presenter.hpp"

namespace pairplot {

std::unique_ptr<Presenter> choosePresenter(const Settings& settings,
                                           const Environment& /*environment*/,
                                           std::vector<std::string>& warnings,
                                           OutputReport& outputs) {
  if (settings.display == DisplayChoice::window) {
    warnings.push_back("pairplot: cannot open a window: not available in this build");
    outputs.missingAlreadySaid();
  } else if (settings.display != DisplayChoice::none &&
             settings.display != DisplayChoice::automatic) {
    warnings.push_back(
        "pairplot: this display is not available in this build; showing nothing (none)");
  }
  if (settings.display == DisplayChoice::automatic && !settings.snapshotPath) {
    return std::make_unique<NonePresenter>(
        stderr,
        "pairplot: the graph could not be shown: no console or window to draw on here; run with "
        "PAIRPLOT_SNAPSHOT=graph.png to get it as a picture");
  }
  return std::make_unique<NonePresenter>();
}

}  // namespace pairplot
