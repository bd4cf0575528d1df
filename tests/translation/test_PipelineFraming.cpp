/*
 * Tests the framing that matches a pipeline's answers to the pieces sent. Each piece gets a fresh
 * nonce, and Frame appends a NUL-delimited marker carrying it. TakeAnswer scans the bytes received
 * so far for that nonce's marker and removes what it consumed. It skips answers framed under other
 * nonces and reports Waiting until the marker has fully arrived. A caller therefore appends
 * incoming bytes and calls it again.
 */
#include "translation/PipelineFraming.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using PipelineFraming::Status;

// The literals hold NULs: giving the size keeps them, where a plain char* would stop at the first
// one.
QByteArray bytes(const char* text, qsizetype size) {
    return QByteArray(text, size);
}

TEST(PipelineFraming, NoncesAreLongAndFresh) {
    std::set<QByteArray> seen;
    for (int i = 0; i < 100; ++i) {
        const QByteArray nonce = PipelineFraming::NewNonce();
        EXPECT_EQ(nonce.size(), 32);
        EXPECT_EQ(nonce.toLower(), nonce);
        bool hex = false;
        // Only 16 of the 32 characters are parsed, since 32 hex digits overflow 64 bits; the flag
        // is what shows they are hex.
        nonce.left(16).toULongLong(&hex, 16);
        EXPECT_TRUE(hex) << nonce.constData();
        seen.insert(nonce);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(PipelineFraming, AFrameIsThePieceWithoutNulThenTheMarker) {
    // NULs inside the piece are removed, so the only NULs left are the marker's delimiters: "ab"
    // (2) + NUL + "[parlivo:n1]" (12) + NUL = 16 bytes.
    EXPECT_EQ(PipelineFraming::Frame(bytes("a\0b\0", 4), "n1"), bytes("ab\0[parlivo:n1]\0", 16));
    EXPECT_EQ(PipelineFraming::Frame("", "n1"), bytes("\0[parlivo:n1]\0", 14));
}

// What the pipeline wrote so far, what is taken for the nonce "N", and what stays.
TEST(PipelineFraming, OnlyTheSegmentBeforeTheNoncesMarkerIsTheAnswer) {
    // Waiting rows leave the buffer untouched. Answered rows consume through the closing NUL of
    // the matching marker, dropping earlier frames under other nonces. A marker with no NUL before
    // it is Broken, and the bytes through its closing NUL are dropped, leaving "rest".
    const struct {
        const char* name;
        QByteArray received;
        Status status;
        QByteArray answer;
        QByteArray left;
    } rows[] = {
        {"whole", bytes("hola\0[parlivo:N]\0", 17), Status::Answered, "hola", ""},
        {"empty answer", bytes("\0[parlivo:N]\0", 13), Status::Answered, "", ""},
        {"late answer of an abandoned piece first", bytes("old\0[parlivo:M]\0hola\0[parlivo:N]\0", 33),
         Status::Answered, "hola", ""},
        {"the rest of an abandoned answer first", bytes("ld\0[parlivo:M]\0hola\0[parlivo:N]\0", 32),
         Status::Answered, "hola", ""},
        {"what follows stays", bytes("hola\0[parlivo:N]\0next", 21), Status::Answered, "hola", "next"},
        {"an abandoned answer alone", bytes("old\0[parlivo:M]\0", 16), Status::Waiting, "",
         bytes("old\0[parlivo:M]\0", 16)},
        {"answer without its marker", bytes("hola\0", 5), Status::Waiting, "", bytes("hola\0", 5)},
        {"marker cut short", bytes("hola\0[parlivo:N", 15), Status::Waiting, "",
         bytes("hola\0[parlivo:N", 15)},
        {"partial answer", "ho", Status::Waiting, "", "ho"},
        {"marker with nothing before", bytes("[parlivo:N]\0rest", 16), Status::Broken, "", "rest"},
        {"nothing", "", Status::Waiting, "", ""},
    };
    for (const auto& row : rows) {
        QByteArray received = row.received;
        QByteArray answer;
        EXPECT_EQ(PipelineFraming::TakeAnswer(received, "N", &answer), row.status) << row.name;
        EXPECT_EQ(answer, row.answer) << row.name;
        EXPECT_EQ(received, row.left) << row.name;
    }
}

// The answer is the same however the bytes arrive: one at a time, with a late answer before it.
TEST(PipelineFraming, AnswerArrivingByteByByte) {
    const QByteArray nonce = PipelineFraming::NewNonce();
    // The first frame's nonce is never looked for, standing for the late answer to an abandoned
    // piece.
    const QByteArray stream = PipelineFraming::Frame("el viejo", PipelineFraming::NewNonce()) +
                              PipelineFraming::Frame("la casa", nonce) + "more";
    QByteArray received;
    QByteArray answer;
    qsizetype answeredAt = -1;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        received += stream[i];
        if (PipelineFraming::TakeAnswer(received, nonce, &answer) == Status::Answered) {
            answeredAt = i;
            break;
        }
    }
    EXPECT_EQ(answer, "la casa");
    // "more" is 4 bytes, so the marker's closing NUL is at size - 5. The loop stops there, before
    // "more" is added, so the buffer ends empty.
    EXPECT_EQ(answeredAt, stream.size() - 5) << "at the NUL that ends the marker";
    EXPECT_EQ(received, QByteArray());
}

} // namespace
