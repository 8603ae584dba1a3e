#pragma once
// The signals that come from outside the process (an interrupt, a hang-up, a
// timer, a terminal's resize) are taken by the thread that runs the program,
// never by one of the pool's threads. That thread is the one that blocks them
// around the moments where a signal must not come between two steps (a
// temporary file made and then named for the handler to remove); a pool
// thread taking the signal then would end the process between the two.
//
// In a room chosen by the build: POSIX signal masks, or nothing where a host
// has no such signals (Windows, a page in a browser).
namespace pairplot {

// Called by a pool thread before its first task: keeps every signal that is
// not raised by the thread's own fault away from it.
void keepOutsideSignalsFromThisThread();

}  // namespace pairplot
