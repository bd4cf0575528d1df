#pragma once

// `parlivo --translate [--from en|es] [--engine web|offline] [TEXT...]`: a translation without a
// window or a display. TEXT words are joined by blanks; without them the text is standard input
// (UTF-8). The translation goes to standard output as plain text and a newline (exit status 0);
// a failure prints its message to standard error (1); bad usage prints the usage text (2).
// `--help` and `--version` as usual. Settings are read from the settings file, never written.

// True when the arguments name one of the command line's options, so no window is wanted.
bool IsCommandLineRun(int argc, char** argv);

// Runs the command line with an application object of its own; returns the exit status.
int RunCommandLine(int argc, char** argv);
