// Starting helper programs (xdg-open, the desktop's file chooser, the desktop database tools).
// Programs are found on PATH by their plain name and started with an argument vector: no shell
// ever sees an argument, and relative PATH entries (the current folder) are never searched.
#pragma once

#include <string>
#include <vector>

namespace tavelo::platform::shell {

// The absolute path of `name` on PATH (only absolute PATH entries, only regular executable
// files), or empty. A name with a '/' is never looked up.
std::string FindOnPath(const std::string& name);

// Starts argv[0] (an absolute path) with argv; the child's standard input is /dev/null. The
// child is reaped by a background waiter; WaitForStartedPrograms joins every waiter (tests).
// False when the program could not be started.
bool StartDetached(const std::vector<std::string>& argv);
void WaitForStartedPrograms();

// Runs argv[0] (absolute) with argv, waits for it and collects its standard output (at most
// `limit` bytes; more fails). With a time limit (milliseconds, -1 none) the program must have
// answered and ended by then, else it is killed. Answers the exit status (0..255), or -1 when it
// could not be started, was killed, wrote too much or ran out of time.
int RunAndCapture(const std::vector<std::string>& argv, std::string* output, size_t limit = 1 << 20,
                  int timeout_ms = -1);

}  // namespace tavelo::platform::shell
