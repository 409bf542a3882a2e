#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// The template font families registered in this process: "name:" followed by
// a family as print templates write it ("Playfair Display", an uploaded
// font's name) maps to the family name the font database gave the face.
//
// Any thread may read it (the template compositor does while composing); the
// font library writes it on the GUI thread. Every read and write holds the
// mutex, and nothing else is done while it is held.
class FontFamilyRegistry {
public:
    static FontFamilyRegistry& shared();

    std::optional<QString> value(const QString& key) const;
    void setValue(const QString& key, const QString& family);

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_map;
};
