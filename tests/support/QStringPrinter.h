#pragma once

#include <QString>

#include <ostream>

// Readable texts in failure messages: GoogleTest prints a QString through this. One definition
// for every test file, since the files of a folder share one executable.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
