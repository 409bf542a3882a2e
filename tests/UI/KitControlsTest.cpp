/*
 * Exercises the file picker and splash models directly from C++, and two switch controls inside a
 * small QML view. The picker tests feed URLs to the model and read its signals straight after the
 * call, so they rely on it answering synchronously. The splash and switch tests poll with a time
 * limit instead, because timers and animations need the event loop to run. Geometry and colours
 * are read from the QML items by object name.
 */
#include "InlineQmlView.h"
#include "TestEnvironment.h"
#include "UI/LaunchSplashModel.h"
#include "UI/MacFilePickerModel.h"
#include "WaitUntil.h"

#include <QFile>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The type comes from the last extension alone, in either case: "a.png.txt" counts as txt, which
// is unlisted and falls back to application/octet-stream. The test creates none of these files.
TEST(MacFilePickerButton, MimeTypeFromTheExtension) {
    const struct {
        const char* path;
        const char* mime;
    } cases[] = {
        {"/p/a.png", "image/png"},         {"/p/a.PNG", "image/png"},
        {"/p/a.jpg", "image/jpeg"},        {"/p/a.JPG", "image/jpeg"},
        {"/p/a.jpeg", "image/jpeg"},       {"/p/a.heic", "image/heic"},
        {"/p/a.MOV", "video/quicktime"},   {"/p/a.mp4", "video/mp4"},
        {"/p/a.webp", "application/octet-stream"}, {"/p/noextension", "application/octet-stream"},
        {"/p/a.png.txt", "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacFilePickerModel::mimeType(QUrl::fromLocalFile(QString::fromLatin1(c.path))),
                  QLatin1String(c.mime))
            << c.path;
}

TEST(MacFilePickerButton, HandsBackTheBytesOfAReadableFileOnly) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("photo.JPG"));
    {
        // The inner scope closes the file, which flushes the bytes to disk before the model reads
        // them.
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length 15 is 3 marker bytes, 11 characters of text and the literal's terminating
        // zero, so a zero byte has to survive the reading as well.
        file.write(QByteArray("\xFF\xD8\xFF jpeg bytes", 15));
    }
    const QString unreadable = dir.filePath(QStringLiteral("locked.png"));
    {
        QFile file(unreadable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    // Root can open a file that has no permission bits, so the test probes this first and leaves
    // the locked file out when the open succeeds.
    const bool runsAsRoot = QFile(unreadable).open(QIODevice::ReadOnly);

    MacFilePickerModel model;
    QSignalSpy picked(&model, &MacFilePickerModel::picked);
    model.pick(QUrl::fromLocalFile(good));
    // An assertion that stops the test, because the next lines index the first signal.
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toByteArray(), QByteArray("\xFF\xD8\xFF jpeg bytes", 15));
    EXPECT_EQ(picked.at(0).at(1).toString(), QStringLiteral("image/jpeg"));

    // Missing, a folder, empty or (unless root reads anything) unreadable:
    // refused with the sentence; not a local file: silence.
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    // Opening for writing creates the file with zero length, and the temporary QFile closes it at
    // the end of the statement.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    QSignalSpy refused(&model, &MacFilePickerModel::refused);
    model.pick(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))));
    model.pick(QUrl::fromLocalFile(dir.path()));
    model.pick(QUrl::fromLocalFile(empty));
    model.pick(QUrl(QStringLiteral("https://example.invalid/a.png")));
    if (!runsAsRoot) model.pick(QUrl::fromLocalFile(unreadable));
    // Still the one signal from the good file, so none of the later picks handed back bytes.
    EXPECT_EQ(picked.count(), 1);
    QStringList sentences;
    for (const QList<QVariant>& signal : refused) sentences << signal.at(0).toString();
    // The order follows the picks: missing file, folder, empty file. The web address adds no
    // entry, so the list has three sentences, or four with the locked file.
    QStringList expected{"Couldn't read that file.", "Couldn't read that file.", "That file is empty."};
    if (!runsAsRoot) expected << "Couldn't read that file.";
    EXPECT_EQ(sentences, expected);
}

// The types merge into one filter in the order given, and JPEG contributes two patterns. One
// unknown type opens the filter to all files even beside a known one, as *.png alone would hide
// files of the other type. Setting the types again replaces the earlier list.
TEST(MacFilePickerButton, DialogFiltersFollowTheContentTypes) {
    MacFilePickerModel model;
    model.setContentTypes({QStringLiteral("public.png"), QStringLiteral("public.jpeg")});
    EXPECT_EQ(model.nameFilters(), QStringList{QStringLiteral("Supported files (*.png *.jpg *.jpeg)")});
    model.setContentTypes({QStringLiteral("public.movie")});
    EXPECT_EQ(model.nameFilters(), QStringList{QStringLiteral("Supported files (*.mov *.mp4 *.m4v)")});
    model.setContentTypes({QStringLiteral("public.png"), QStringLiteral("com.example.unknown")});
    EXPECT_EQ(model.nameFilters(), QStringList{QStringLiteral("All files (*)")});
}

TEST(LaunchSplash, FinishesAfterItsTimeEvenWhenTheViewIsGone) {
    QJSEngine engine;
    // The counter lives in the engine, not in the model, so it can still be read after the model
    // is deleted.
    engine.globalObject().setProperty(QStringLiteral("calls"), 0);
    const QJSValue action = engine.evaluate(QStringLiteral("(function() { calls = calls + 1 })"));
    auto* model = new LaunchSplashModel;
    EXPECT_DOUBLE_EQ(model->duration(), 1.3);
    model->setDuration(0.05);
    model->begin(action);
    delete model;   // the splash left the screen before its time was up
    EXPECT_TRUE(waitUntil([&] { return engine.globalObject().property(QStringLiteral("calls")).toInt() == 1; }, 5000));

    // A splash shown twice calls twice; a live model also emits finished().
    LaunchSplashModel live;
    live.setDuration(0.05);
    QSignalSpy finished(&live, &LaunchSplashModel::finished);
    // The second begin() neither cancels nor replaces the first: two finished() signals are
    // expected from the two calls.
    live.begin(action);
    live.begin(action);
    EXPECT_TRUE(waitUntil([&] { return finished.count() == 2; }, 5000));
    // One call from the deleted model plus two from the live one. There is no further wait, so the
    // action must have run by the time the second finished() is seen.
    EXPECT_EQ(engine.globalObject().property(QStringLiteral("calls")).toInt(), 3);
}

TEST(BrandToggle, TapFlipsTheValueAndMovesTheKnob) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "Item { BrandToggle { objectName: \"toggle\"; x: 10; y: 10 } }",
                            100, 60));
    auto* toggle = view.child("toggle");
    auto* knob = view.child("toggleKnob");
    auto* track = view.child("toggleTrack");
    ASSERT_TRUE(toggle && knob && track);
    EXPECT_EQ(toggle->width(), 51);
    EXPECT_EQ(toggle->height(), 31);
    EXPECT_EQ(knob->width(), 25);
    EXPECT_EQ(knob->x(), 3);   // off: leading edge
    EXPECT_EQ(knob->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(track->property("color").value<QColor>(), QColor::fromRgbF(1, 1, 1, 0.18f));

    // The string form of the signal is needed because C++ sees the toggle as a plain item and
    // finds toggled() through its meta-object.
    QSignalSpy toggled(toggle, SIGNAL(toggled()));
    // The toggle starts at (10, 10), so this click lands at (25, 15) inside it, close to the
    // middle of its 51 × 31 area.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(35, 25));
    EXPECT_EQ(toggled.count(), 1);
    // The value flips at once, while the knob is still to travel from 3 to 51 - 25 - 3 = 23.
    EXPECT_TRUE(toggle->property("isOn").toBool());
    // The spring settles with the knob at the trailing edge, black on white.
    EXPECT_TRUE(waitUntil([&] { return std::abs(knob->x() - 23) < 0.01; }, 3000)) << knob->x();
    EXPECT_TRUE(waitUntil([&] { return knob->property("color").value<QColor>() == QColor(Qt::black); }, 3000));
    // Comparing rgba() uses 8 bits a channel, so tiny differences in how an animated colour is
    // stored don't matter.
    EXPECT_EQ(track->property("color").value<QColor>().rgba(), QColor(Qt::white).rgba());
}

TEST(LargeSwitchStyle, TrackFollowsThePaletteSwitch) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "Item { LargeSwitchStyle { objectName: \"row\"; width: 300; text: \"Sounds\" } }",
                            320, 60));
    auto* row = view.child("row");
    auto* track = view.child("switchTrack");
    auto* knob = view.child("switchKnob");
    ASSERT_TRUE(row && track && knob);
    EXPECT_EQ(track->width(), 60);
    EXPECT_EQ(track->height(), 36);
    EXPECT_EQ(knob->x(), 3);
    EXPECT_EQ(track->property("color").value<QColor>(), QColor(QStringLiteral("#C7C7CC")));
    // Set from code rather than by a click, which shows that knob and track follow the property
    // itself.
    row->setProperty("checked", true);
    // The match is exact, so the animation has to end on 27 precisely; the toggle's spring above
    // is allowed 0.01.
    EXPECT_TRUE(waitUntil([&] { return knob->x() == 27; }, 3000));
    EXPECT_TRUE(waitUntil([&] { return track->property("color").value<QColor>() == QColor(Qt::white); }, 3000));
    // The pill sits at the trailing end of the row.
    EXPECT_EQ(track->mapToItem(row, QPointF(track->width(), 0)).x(), 300);
}
