#include "TemplateCategories.h"

const QStringList& TemplateCategories::all() {
    static const QStringList names{
        QStringLiteral("4th of July"),        QStringLiteral("African"),
        QStringLiteral("Art Deco"),           QStringLiteral("Autumn & Fall"),
        QStringLiteral("Baby Shower"),        QStringLiteral("Bar Mitzvah"),
        QStringLiteral("Birthday"),           QStringLiteral("Canada Day"),
        QStringLiteral("Casino"),             QStringLiteral("Chinese New Year"),
        QStringLiteral("Christmas"),          QStringLiteral("Cinco de Mayo"),
        QStringLiteral("Corporate"),          QStringLiteral("Country & Western"),
        QStringLiteral("Dia De Los Muertos"), QStringLiteral("Diwali"),
        QStringLiteral("Easter"),             QStringLiteral("Family & Children"),
        QStringLiteral("Graduation"),         QStringLiteral("Halloween"),
        QStringLiteral("Indian Wedding"),     QStringLiteral("LGBT"),
        QStringLiteral("Mardi Gras"),         QStringLiteral("Military"),
        QStringLiteral("Minimalist"),         QStringLiteral("New Year's Eve"),
        QStringLiteral("Nightlife"),          QStringLiteral("Oktoberfest"),
        QStringLiteral("Quinceañera"),        QStringLiteral("Religious"),
        QStringLiteral("Retro"),              QStringLiteral("Sports"),
        QStringLiteral("St Patricks Day"),    QStringLiteral("Sweet 16th"),
        QStringLiteral("Thanksgiving"),       QStringLiteral("Trading Card"),
        QStringLiteral("Tropical"),           QStringLiteral("Valentines Day"),
        QStringLiteral("Wedding"),            QStringLiteral("Winter"),
    };
    return names;
}
