// tmux does not run on Windows: a console there has no tmux to ask.
#include "host/terminal/terminal_query.hpp"

namespace pairplot {

bool tmuxAllowsPassthrough(const TerminalIdentity& /*identity*/) { return false; }

}  // namespace pairplot
