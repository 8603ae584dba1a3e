// tmux does not run on Windows: a console there has no tmux to ask.
#include "host/terminal/terminal_query.hpp"

namespace pairplot {

TmuxReport askTmux(const TerminalIdentity& /*identity*/) { return {}; }

}  // namespace pairplot
