/*
 * Frames pieces sent through a pipeline so that each answer can be found again. A piece is
 * stripped of NULs and followed by a NUL, a marker holding a random nonce, and another NUL.
 * TakeAnswer finds the nonce in the bytes read back and cuts out the text between the NULs before
 * it.
 */
#include "translation/PipelineFraming.h"

#include <QRandomGenerator>

namespace PipelineFraming {

QByteArray NewNonce() {
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    // Each 64-bit word becomes 16 zero-padded hex digits, so a nonce is always 32 characters.
    return QByteArray::number(words[0], 16).rightJustified(16, '0') +
           QByteArray::number(words[1], 16).rightJustified(16, '0');
}

QByteArray Marker(QByteArrayView nonce) {
    return "[parlivo:" + nonce.toByteArray() + ']';
}

QByteArray Frame(QByteArrayView piece, QByteArrayView nonce) {
    QByteArray frame;
    frame.reserve(piece.size() + nonce.size() + 12);
    // NULs are dropped because NUL is the frame delimiter; one left inside a piece would split its
    // answer.
    for (const char c : piece) {
        if (c != '\0')
            frame += c;
    }
    frame += '\0';
    frame += Marker(nonce);
    frame += '\0';
    return frame;
}

Status TakeAnswer(QByteArray& received, QByteArrayView nonce, QByteArray* answer) {
    if (nonce.isEmpty())
        return Status::Waiting;
    const qsizetype at = received.indexOf(nonce);
    if (at < 0)
        return Status::Waiting;
    const qsizetype markerEnd = received.indexOf('\0', at + nonce.size());
    if (markerEnd < 0)
        return Status::Waiting;                                 // the marker segment is not complete yet
    const qsizetype answerEnd = received.lastIndexOf('\0', at); // the NUL after the answer
    Status status = Status::Broken;
    if (answerEnd >= 0) {
        // The answer begins after the NUL before answerEnd, or at the buffer's start when there is
        // none, since lastIndexOf gives -1 and -1 + 1 is 0.
        const qsizetype answerStart = answerEnd > 0 ? received.lastIndexOf('\0', answerEnd - 1) + 1 : 0;
        *answer = received.mid(answerStart, answerEnd - answerStart);
        status = Status::Answered;
    }
    // The bytes up to the marker's closing NUL are removed even when Broken, so the next search
    // starts at the following answer.
    received.remove(0, markerEnd + 1);
    return status;
}

} // namespace PipelineFraming
