// A program of the translation layer alone, whose linked libraries the layer test reads.
#include "translation/TextSplitter.h"

int main() {
    return SplitForRequests(QStringLiteral("Hello.")).isEmpty() ? 1 : 0;
}
