#include "FolderListing.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

FolderListing::FolderListing(const QString& folder) {
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // A link, or an entry whose kind the file system does not say, is
        // followed as stat() would.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status;
            if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) != 0) continue;
        }
        m_names.insert(QByteArray(entry->d_name));
    }
    ::closedir(listing);
}
