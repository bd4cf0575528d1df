// A program of the history layer alone, whose linked libraries the layer test reads.
#include "history/HistoryStore.h"

int main() {
    return HistoryFormats::ftsMatch(QStringLiteral("canción")).isEmpty() ? 1 : 0;
}
