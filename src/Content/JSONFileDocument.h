#pragma once

#include <QByteArray>
#include <QString>

// A JSON file's whole contents. Reading never fails: a path that is not a
// regular readable file gives an empty buffer. Writing goes through a save
// file, so a failed write leaves whatever was at the path untouched.
struct JSONFileDocument {
    QByteArray data;

    static JSONFileDocument read(const QString& path);
    // False with a sentence in `error` when the file could not be written.
    bool write(const QString& path, QString* error) const;
};
