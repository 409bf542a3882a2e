#pragma once

#include <QByteArray>
#include <QtGlobal>

// One "Range" request header read against a file of `size` bytes, the way a
// media server answers it: a single byte range gives that part (206), one
// that starts past the end cannot be satisfied (416), and anything else (no
// header, another unit, several ranges, text that is no range) gives the whole
// file.
struct ByteRange {
    enum class Answer { wholeFile, part, unsatisfiable };
    Answer answer = Answer::wholeFile;
    qint64 first = 0;  // with `part`: the first and last byte, both included
    qint64 last = 0;

    static ByteRange read(const QByteArray& header, qint64 size);

    qint64 length() const { return last - first + 1; }
    // "bytes 0-99/1000" for a part, "bytes */1000" when unsatisfiable.
    QByteArray contentRange(qint64 size) const;
};
