#include "BoothTypeOptions.h"

#include "UI/KitSingleton.h"

const QList<BoothTypeOption>& boothTypeOptions() {
    static const QList<BoothTypeOption> options{
        {QStringLiteral("iPad"), QStringLiteral("Used for iPad Booth or as a Sharing Station")},
        {QStringLiteral("DSLR"), QStringLiteral("Used for DSLR Booth")},
        {QStringLiteral("Mirror"), QStringLiteral("Used for Mirror Booth (computer only)")},
        {QStringLiteral("360"), QStringLiteral("Used for 360 Booth")},
        {QStringLiteral("Virtual"), QStringLiteral("Used for Virtual Booth")},
    };
    return options;
}

BoothTypeOptions& BoothTypeOptions::shared() { return kitSingletonInstance<BoothTypeOptions>(); }
BoothTypeOptions* BoothTypeOptions::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<BoothTypeOptions>(); }

QStringList BoothTypeOptions::types() {
    QStringList types;
    for (const BoothTypeOption& option : boothTypeOptions()) types.append(option.type);
    return types;
}

int BoothTypeOptions::selectedIndex(const QString& selection) {
    const QList<BoothTypeOption>& options = boothTypeOptions();
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).type == selection) return int(i);
    return -1;
}

QString BoothTypeOptions::helper(const QString& selection) {
    const int index = selectedIndex(selection);
    return index < 0 ? QString() : boothTypeOptions().at(index).helper;
}
