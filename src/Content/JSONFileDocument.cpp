#include "JSONFileDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

JSONFileDocument JSONFileDocument::read(const QString& path) {
    JSONFileDocument document;
    const QFileInfo info(path);
    if (!info.isFile()) return document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) document.data = file.readAll();
    return document;
}

bool JSONFileDocument::write(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit()) return true;
    if (error) *error = QStringLiteral("Couldn't save the file: %1").arg(file.errorString());
    return false;
}
