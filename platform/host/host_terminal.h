// The terminal's settings, and the signals that end the program.
#pragma once

// Standard input at the console: its suspend key (^Z) is let through as the end-of-file mark
// that DOS programs read, from start-up until HostRestoreTerminal at the end. Only a program
// that reads standard input asks for it, and only in the terminal's foreground group.
void HostPrepareTerminal();
// Puts back every terminal setting the program changed (at its end).
void HostRestoreTerminal();

// Terminal settings are changed only by a process of the terminal's foreground group, so that
// a background job or a command under timeout is never stopped for touching the terminal.
bool HostInForeground(int fd);
// Changes the settings of terminal fd from `saved` to `changed` (false: left as they were).
// What they were is put back by HostUndoTerminal, at the end, and when SIGINT, SIGTERM or
// SIGHUP ends the program. Changes nest.
struct termios;
bool HostChangeTerminal(int fd, const termios& changed, const termios& saved);
void HostUndoTerminal();
