#pragma once

#include <QList>
#include <QSet>
#include <QString>

// How a station's list of media types (text such as
// "photo,gif,boomerang,video") is read into ticked boxes and written back.
//
// Reading splits at every ",", drops empty pieces and keeps the others
// exactly as written (no trimming, no change of case): " gif" and "Photo"
// are words of their own, and so is "all". Writing keeps the four known
// words in their fixed order, drops any other, writes all four when none is
// left, and joins them with "," — so a written list is never empty.
struct MediaTypeCheckboxes {
    struct Box {
        QString word;   // empty for the "All" box
        QString title;
        bool ticked = false;
    };

    // "photo", "gif", "boomerang", "video".
    static const QList<QString>& knownWords();
    // "Photo", "GIF", "Boomerang", "Video"; the word itself for another.
    static QString title(const QString& word);

    static QSet<QString> selected(const QString& text);
    static QString write(const QSet<QString>& words);
    // Every known word is in the text (other words do not matter).
    static bool allTicked(const QString& text);

    // "All", then one box per known word.
    static QList<Box> boxes(const QString& text);
    // What a click on the box of `word` stores; an empty word is "All",
    // which writes the four words (it never unticks).
    static QString click(const QString& text, const QString& word);
};
