/*
 * Pictures are wrapped for tmux when passthrough is set; text goes to the device unchanged.
 */
#include "host/terminal/terminal_query.hpp"
#include "host/terminal/terminal_views.hpp"

namespace pairplot {

void TerminalCanvas::sendPicture(std::string_view bytes) const {
  device->write(passthrough ? wrapForTmux(bytes) : std::string(bytes));
}

void TerminalCanvas::sendText(std::string_view bytes) const { device->write(bytes); }

}  // namespace pairplot
