#include "AppSection.h"

QString AppSections::rawValue(AppSection section) {
    switch (section) {
        case AppSection::events: return QStringLiteral("Events");
        case AppSection::templates: return QStringLiteral("Templates");
        case AppSection::content: return QStringLiteral("Content");
        case AppSection::account: return QStringLiteral("Account");
        case AppSection::business: return QStringLiteral("Business");
    }
    return {};
}
