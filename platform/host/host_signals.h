// The signals that end the program (SIGINT, SIGTERM, SIGHUP): before the program ends as the
// signal would end it, what the program changed and has not put back is put back (the
// terminal's settings) or taken away (the file it held unfinished).
#pragma once

// Adds what to do at such a signal; the handlers are set at the first call. A signal the
// program was started to ignore (nohup) stays ignored. The action must be safe inside a
// signal handler; the same action added twice runs once.
void HostAtEndSignal(void (*action)());
