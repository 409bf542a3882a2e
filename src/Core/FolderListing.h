#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The names in one folder whose entries exist as stat() sees them (a link
// counts when what it points to exists), read in one listing: asking about
// hundreds of files costs one pass over the folder instead of a system call
// for each.
class FolderListing {
public:
    explicit FolderListing(const QString& folder);
    // `name` as the file system spells it (QFile::encodeName of the file's
    // name, no folder).
    bool contains(const QByteArray& name) const { return m_names.contains(name); }

private:
    QSet<QByteArray> m_names;
};
