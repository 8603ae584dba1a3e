#include "app/presenter_choice.hpp"

#include <optional>

#include "app/shown_text.hpp"

#include "host/none_presenter.hpp"
#include "host/terminal/terminal_key_input.hpp"
#include "host/terminal/terminal_presenter.hpp"
#include "host/window/desktop_window.hpp"
#include "host/window/window_presenter.hpp"

namespace pairplot {

namespace {

std::optional<PictureProtocol> forcedProtocol(DisplayChoice choice) {
  switch (choice) {
    case DisplayChoice::kitty:
      return PictureProtocol::kitty;
    case DisplayChoice::sixel:
      return PictureProtocol::sixel;
    case DisplayChoice::iterm2:
      return PictureProtocol::iterm2;
    case DisplayChoice::symbols:
      return PictureProtocol::symbols;
    default:
      return std::nullopt;
  }
}

// With no terminal to draw on (none at all, or a dumb one), the graph goes
// to a window when a display server is reachable; otherwise nobody sees it,
// which the user is told after the run, with the way to get it as a file.
std::unique_ptr<Presenter> presenterWithoutTerminal(const Settings& settings,
                                                    const Environment& environment) {
  std::string whyNot;
  if (std::unique_ptr<GraphicsView> view = makeDesktopWindow(environment, whyNot)) {
    return std::make_unique<WindowPresenter>(std::move(view));
  }
  if (settings.snapshotPath) return std::make_unique<NonePresenter>();
  return std::make_unique<NonePresenter>(
      stderr, "pairplot: the graph could not be shown: no terminal to draw on and " +
                  shownName(whyNot) +
                  "; run with PAIRPLOT_SNAPSHOT=graph.png to get it as a picture");
}

bool isTerminalChoice(DisplayChoice choice) {
  return choice == DisplayChoice::terminal || forcedProtocol(choice).has_value();
}

// The terminal is worth using when there is one and it is not a dumb one.
bool wantsTerminal(const Environment& environment) {
  const auto term = environment.get("TERM");
  return !(term && *term == "dumb");
}

}  // namespace

std::unique_ptr<Presenter> choosePresenter(const Settings& settings, const Environment& environment,
                                           std::vector<std::string>& warnings,
                                           OutputReport& outputs) {
  const bool automatic = settings.display == DisplayChoice::automatic;
  if (isTerminalChoice(settings.display) || (automatic && wantsTerminal(environment))) {
    TerminalOptions options;
    options.forcedProtocol = forcedProtocol(settings.display);
    // Left to itself, the program shows the graph in a window when the
    // terminal shows no pixels and a display server is there.
    if (automatic) {
      options.windowView = [environment](std::string& whyNot) {
        return makeDesktopWindow(environment, whyNot);
      };
    }
    std::string whyNot;
    if (auto terminal = TerminalPresenter::open(environment, std::move(options), whyNot)) {
      return terminal;
    }
    if (!automatic) {
      warnings.push_back("pairplot: cannot show the display on a terminal: " + shownName(whyNot) +
                         "; showing nothing (none)");
      return std::make_unique<NonePresenter>();
    }
  }
  if (automatic) return presenterWithoutTerminal(settings, environment);
  switch (settings.display) {
    case DisplayChoice::none:
      break;
    case DisplayChoice::window: {
      std::string warning;
      // A key typed in the terminal the run was started from ends the wait
      // too, and is not left for the shell.
      std::string noTerminal;
      std::unique_ptr<SideKeys> terminalKeys;
      if (wantsTerminal(environment)) terminalKeys = TerminalKeyInput::open(noTerminal);
      std::unique_ptr<Presenter> presenter =
          makeWindowPresenter(warning, environment, std::move(terminalKeys));
      if (!warning.empty()) {
        warnings.push_back(shownName(warning));
        outputs.missingAlreadySaid();
      }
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
