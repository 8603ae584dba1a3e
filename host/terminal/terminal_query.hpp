#pragma once
// Asking the terminal, once at start, where its cursor stands and what it can
// show: one batch of queries ending with the primary device attributes
// request, which every VT-like terminal answers last. Whatever arrives that
// is not a reply is the user's typing and is kept as keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_abilities.hpp"
#include "host/terminal/terminal_device.hpp"
#include "host/terminal/terminal_replies.hpp"
#include "platform/display_observer.hpp"
#include "platform/environment.hpp"

namespace pairplot {

// What the environment says about the terminal.
struct TerminalIdentity {
  std::string term;           // TERM
  bool insideTmux = false;    // TMUX is set
  bool insideScreen = false;  // STY is set (GNU screen), outside tmux
  // TERM names tmux or GNU screen (tmux*, screen*) but neither TMUX nor STY
  // is set: after ssh from a pane, sudo -i, env -i, in a container. Such a
  // multiplexer cannot be asked about its passthrough.
  bool multiplexerByTerm = false;
  bool utf8Locale = false;       // the locale's character set is UTF-8
  std::string tmuxSocket;        // the socket path in TMUX
  std::string tmuxPane;          // TMUX_PANE
  std::string termProgram;       // TERM_PROGRAM
  std::string lcTerminal;        // LC_TERMINAL
  bool windowsTerminal = false;  // WT_SESSION is set: Windows Terminal
  static TerminalIdentity from(const Environment& environment);
};

struct QueryPlan {
  // The kitty query is an APC string: the Linux console prints it as text,
  // and tmux and GNU screen take a bare one for the window's title.
  bool askKitty = true;
  bool passthrough = false;  // inside tmux, ask the outer terminal through it
  bool askCursor = true;     // the pane's cursor, asked of the pane itself
  // Whether the terminal is asked at all: a console that takes no queries
  // is not, and then nothing is known of what stands between, tmux or not.
  bool asked = true;
};

QueryPlan planQueries(const TerminalIdentity& identity, bool tmuxAllowsPassthrough);

// The bytes of the one batch.
std::string queryBatch(const QueryPlan& plan);

// Wraps bytes for tmux to hand on to the terminal it runs in.
std::string wrapForTmux(std::string_view bytes);

// The forms of reply the batch asks for.
ReplyForms formsAsked(const QueryPlan& plan);

// Sends the batch and collects the answers until the device attributes reply
// or the timeout. The terminal is raw while it waits. The scanner, made for
// the plan's forms, goes on sorting what the terminal sends afterwards; the
// answers' keys are taken out of it.
TerminalAnswers askTerminal(TerminalDevice& device, const QueryPlan& plan, int timeoutMs,
                            ReplyScanner& scanner);
// The same where nothing is read afterwards: a sequence left incomplete is
// the user's.
TerminalAnswers askTerminal(TerminalDevice& device, const QueryPlan& plan, int timeoutMs);

// What tmux says of this pane and of the terminal it runs in.
struct TmuxReport {
  // It hands escape sequences of the pane on to an outer terminal: the
  // passthrough is allowed and a client is attached.
  bool passthrough = false;
  // The terminal of its client shows sixel, as tmux found when the client
  // attached (its client_termfeatures list sixel).
  bool outerSixel = false;
};

// What tmux is asked (display-message -p), and its answer read.
inline constexpr std::string_view tmuxReportFormat =
    "#{allow-passthrough},#{session_attached},#{client_termfeatures}";
TmuxReport parseTmuxReport(std::string_view answer);

// Asks the tmux the program runs in; all false outside tmux, or where tmux
// cannot be asked.
TmuxReport askTmux(const TerminalIdentity& identity);

// tmux answered the version query for itself (it answers before the
// terminal it runs in could).
bool tmuxAnswered(const TerminalAnswers& answers);

// What to ask of the terminal tmux runs in, through tmux's passthrough: all
// but the cursor, which is the pane's. Where the passthrough is off, tmux
// drops the lot and nothing comes back.
QueryPlan outerTerminalPlan();

// Kitty graphics if its query was answered, sixel if the device attributes
// list it, iTerm2's protocol by the terminal's name, else braille symbols.
PictureProtocol choosePictureProtocol(const TerminalAnswers& answers,
                                      const TerminalIdentity& identity, const QueryPlan& plan);

// kitty 0.28 and later place a picture by placeholder cells; the version
// comes in the answer to XTVERSION, "kitty(0.41.1)".
bool kittyPlacesByCells(std::string_view version);

struct PictureChoice {
  PictureProtocol picture = PictureProtocol::symbols;
  PictureRoute route = PictureRoute::direct;
};

// The picture that reaches the screen, and its way there. Where tmux sits
// between, that follows what tmux does with it: through its passthrough the
// terminal outside answered and is shown what it speaks; without it the
// answers are tmux's own, and only a sixel that tmux draws itself reaches
// the screen. Anything else would be dropped by tmux, or shown as a
// placeholder where the terminal outside has no sixel: the graph is then
// drawn in text (or shown in a window). A kitty outside that places
// pictures by cells is sent its picture that way. A protocol the user named
// is used as named.
PictureChoice choosePicture(const TerminalAnswers& answers, const TerminalIdentity& identity,
                            const QueryPlan& plan, const TmuxReport& tmux,
                            std::optional<PictureProtocol> forced);

}  // namespace pairplot
