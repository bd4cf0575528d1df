// The reader of a null-flush pipeline's output. On arbitrary bytes it never fails and never takes
// away more than it has. Cut at each record separator into pieces, the same bytes framed as the
// pipeline would write them (answers of abandoned pieces first, the first of them maybe cut at its
// start, then the awaited piece and what follows) and handed over in chunks whose sizes the input
// also picks, give back exactly the awaited piece, once its marker is complete and not before.
#include "translation/PipelineFraming.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray Nonce = "0123456789abcdef0123456789abcdef";
const QByteArray OtherNonce = "fedcba9876543210fedcba9876543210";

[[noreturn]] void fail(const char* what, const QByteArray& stream, const QByteArray& answer) {
    fprintf(stderr, "%s\nstream=%s\nanswer=%s\n", what, stream.toHex().constData(),
            answer.toHex().constData());
    abort();
}

void checkArbitrary(const QByteArray& bytes) {
    QByteArray received = bytes;
    QByteArray answer;
    const PipelineFraming::Status status =
        PipelineFraming::TakeAnswer(received, Nonce.left(bytes.size() % 33), &answer);
    if (status == PipelineFraming::Status::Waiting && received != bytes)
        fail("waiting, yet bytes were taken", bytes, answer);
    if (status != PipelineFraming::Status::Waiting && !bytes.endsWith(received))
        fail("what is left is not the end of what was received", bytes, answer);
    if (status == PipelineFraming::Status::Answered && (answer.contains('\0') || !bytes.contains(answer)))
        fail("an answer that was not a segment", bytes, answer);
}

// The text of a piece as the user's text could be: it never holds the nonce, which is random.
QByteArray withoutNonces(QByteArray piece) {
    while (piece.contains(Nonce) || piece.contains(OtherNonce))
        piece.replace(Nonce, "").replace(OtherNonce, "");
    return piece;
}

void checkFramed(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    const uint8_t control = uint8_t(bytes[0]);
    QList<QByteArray> pieces = bytes.mid(1).split('\x1e');
    for (QByteArray& piece : pieces)
        piece = withoutNonces(piece.replace('\0', ""));
    // The last piece is the one awaited; those before it were abandoned.
    QByteArray stream;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        stream += PipelineFraming::Frame(pieces[i], OtherNonce);
    if (control & 1)
        stream.remove(0, qMin(stream.size(), qsizetype(control >> 1)));
    const qsizetype answerEnd = stream.size() + PipelineFraming::Frame(pieces.last(), Nonce).size();
    stream += PipelineFraming::Frame(pieces.last(), Nonce);
    stream += PipelineFraming::Frame("next", OtherNonce).left(control % 7);
    const QByteArray& expected = pieces.last();

    const qsizetype chunk = 1 + (control >> 3);
    QByteArray received;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        received += stream.mid(at, chunk);
        QByteArray answer;
        const PipelineFraming::Status status = PipelineFraming::TakeAnswer(received, Nonce, &answer);
        const bool complete = at + chunk >= answerEnd;
        if (status == PipelineFraming::Status::Waiting) {
            if (complete)
                fail("the marker is complete, yet no answer", stream, answer);
            continue;
        }
        if (status != PipelineFraming::Status::Answered || !complete || answer != expected)
            fail("not the awaited piece's answer", stream, answer);
        if (received != stream.mid(answerEnd, at + chunk - answerEnd))
            fail("took more or less than up to the marker", stream, received);
        return;
    }
    fail("no answer at all", stream, QByteArray());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkArbitrary(bytes);
    checkFramed(bytes);
    return 0;
}
