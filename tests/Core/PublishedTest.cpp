/*
 * Exercises the fields that PublishedProbe gets from its macros, both through their C++ setters
 * and by name through Qt's property system.
 */
#include "PublishedProbe.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The custom macro leaves this body to be written by hand, so storing the value and emitting the
// signal both have to happen here.
void PublishedProbe::setEventName(const QString& value) {
    m_eventName = value;
    mirror = value;
    emit eventNameChanged();
}

TEST(Published, DeclaresPropertiesThatMocSees) {
    PublishedProbe probe;
    const QMetaObject* meta = probe.metaObject();
    for (const char* name : {"title", "count", "names", "eventName"}) {
        const int index = meta->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(meta->property(index).hasNotifySignal()) << name;
        EXPECT_TRUE(meta->property(index).isWritable()) << name;
    }
    EXPECT_EQ(probe.property("title").toString(), QStringLiteral("Your Title Here"));
    EXPECT_EQ(probe.property("count").toInt(), 3);
    EXPECT_TRUE(probe.names().isEmpty());
}

TEST(Published, EveryWriteNotifiesEvenWhenUnchanged) {
    PublishedProbe probe;
    QSignalSpy spy(&probe, &PublishedProbe::countChanged);
    probe.setCount(3);
    probe.setProperty("count", 4);
    // Writing 3 over the default 3 counts as the first signal, the change to 4 as the second.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(probe.count(), 4);
}

TEST(Published, CustomSettersKeepTheirSideEffects) {
    PublishedProbe probe;
    QSignalSpy spy(&probe, &PublishedProbe::eventNameChanged);
    // Writing by name proves that the property leads to the handwritten setter.
    probe.setProperty("eventName", QStringLiteral("Gala"));
    EXPECT_EQ(probe.mirror, QStringLiteral("Gala"));
    EXPECT_EQ(spy.count(), 1);
}
