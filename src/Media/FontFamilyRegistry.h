#pragma once

#include <QMutex>
#include <QString>

#include <optional>
#include <string_view>
#include <unordered_map>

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
    // Keys are hashed by the standard library over their UTF-16 units rather
    // than by qHash: Qt 6.4's AES hash returns with the upper halves of the
    // vector registers dirty, and the SSE string compare that follows it
    // pays for that many times over what the lookup itself costs.
    struct KeyHash {
        size_t operator()(const QString& key) const noexcept {
            return std::hash<std::u16string_view>{}(
                std::u16string_view(reinterpret_cast<const char16_t*>(key.utf16()), size_t(key.size())));
        }
    };

    mutable QMutex m_mutex;
    std::unordered_map<QString, QString, KeyHash> m_map;
};
