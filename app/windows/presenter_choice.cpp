// The presenters of the Windows build: the graph in a Win32 window, the text
// screen in memory with its lines on standard error; the in-memory display
// where no window can be had.
#include "app/presenter_choice.hpp"

#include "app/shown_text.hpp"
#include "host/none_presenter.hpp"
#include "host/window/window_presenter.hpp"
#include "host/window/window_view.hpp"

namespace pairplot {

namespace {

// Left to itself, the program shows the graph in a window when there is a
// desktop; otherwise nobody sees it, which the user is told after the run,
// with the way to get it as a file.
std::unique_ptr<Presenter> automaticPresenter(const Settings& settings,
                                              const Environment& environment) {
  std::string whyNot;
  if (std::unique_ptr<GraphicsView> view =
          makeWindowView(whyNot, WindowEnvironment::from(environment))) {
    return std::make_unique<WindowPresenter>(std::move(view));
  }
  if (settings.snapshotPath) return std::make_unique<NonePresenter>();
  return std::make_unique<NonePresenter>(
      stderr, "pairplot: the graph could not be shown: " + whyNot +
                  "; run with PAIRPLOT_SNAPSHOT=graph.png to get it as a picture");
}

}  // namespace

std::unique_ptr<Presenter> choosePresenter(const Settings& settings, const Environment& environment,
                                           std::vector<std::string>& warnings,
                                           OutputReport& outputs) {
  switch (settings.display) {
    case DisplayChoice::automatic:
      return automaticPresenter(settings, environment);
    case DisplayChoice::none:
      return std::make_unique<NonePresenter>();
    case DisplayChoice::window: {
      std::string warning;
      std::unique_ptr<Presenter> presenter =
          makeWindowPresenter(warning, WindowEnvironment::from(environment));
      if (!warning.empty()) {
        warnings.push_back(shownName(warning));
        outputs.missingAlreadySaid();
      }
      return presenter;
    }
    default:
      warnings.push_back(
          "pairplot: this display is not available in this build; showing nothing (none)");
      return std::make_unique<NonePresenter>();
  }
}

}  // namespace pairplot
