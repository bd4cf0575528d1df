#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How a piece of text travels through a long-lived Apertium pipeline in null-flush mode. Every
// stage passes a NUL through and flushes at it, so a piece goes in as
//
//     piece NUL marker NUL
//
// where the marker is a superblank holding a random nonce, which the stages copy as it is. The
// answer is the NUL-ended segment just before the segment that holds the nonce: what comes before
// it (the rest of an abandoned piece) is dropped, and nothing counts until the nonce is back, so a
// late or partial answer can never pass for the answer of another piece.
namespace PipelineFraming {

// A new nonce: 32 hexadecimal digits from the system's random source.
QByteArray NewNonce();

// The marker segment for `nonce`: "[parlivo:<nonce>]".
QByteArray Marker(QByteArrayView nonce);

// `piece` framed for `nonce`; NUL bytes of the piece itself are left out.
QByteArray Frame(QByteArrayView piece, QByteArrayView nonce);

enum class Status {
    Waiting,  // the nonce's marker segment is not complete yet
    Answered, // `answer` holds the piece's answer; it and everything before are taken away
    Broken,   // the marker came back with no answer segment before it
};

// Looks in what the pipeline has written so far for the answer framed with `nonce`. On Answered
// and Broken, `received` loses everything up to the end of the marker segment.
Status TakeAnswer(QByteArray& received, QByteArrayView nonce, QByteArray* answer);

} // namespace PipelineFraming
