// The console host's program: reads its command line (init, run, shell,
// demo, windows, help), creates host databases, plays session scripts and prints
// their transcripts, over the windows and demo rows of the module it is
// handed.
#pragma once

#include "finance/host/driver/host_session.h"

namespace fin::host::driver {

// Runs the console host on `argv` and gives its exit status.
int run_console_host(int argc, char** argv, const ModuleHooks& module);

}  // namespace fin::host::driver
