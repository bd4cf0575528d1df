#pragma once

#include "app/StartArguments.h"

#include <QString>
#include <QStringList>

#include <functional>

// `parlivo --translate [--from en|es] [--engine web|offline] [TEXT...]`: a translation without a
// window or a display. TEXT words are joined by blanks; without them the text is standard input
// (UTF-8). The translation goes to standard output as plain text and a newline (exit status 0);
// a failure prints its message to standard error (1); bad usage prints the usage text (2).
// `--help` and `--version` as usual. Settings are read from the settings file, never written.
// `parlivo --lookup [--from en|es] [--engine ...] WORD...` prints the dictionary entries of a word
// or a short phrase, one line per part of speech (exit status 1 when there are none).

// Where standard input is not UTF-8 text: the offset of the first byte that is not part of a
// valid UTF-8 sequence, or of a NUL byte; -1 when the whole input is text.
qsizetype FirstNonTextByte(const QByteArray& input);

// Runs the command line with an application object of its own; returns the exit status.
int RunCommandLine(int argc, char** argv);
