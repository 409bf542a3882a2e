#include "Content/PhotoLayoutManagerRowModel.h"

#include "AwaitTask.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace photo_layout_row_test {

RemoteTemplate rowTemplate(const QString& id, const QString& name, qint64 w, qint64 h,
                           std::optional<QString> overlayType = std::nullopt, QList<std::optional<qint64>> slotIndexes = {}) {
    RemoteTemplate t;
    t.id = id;
    t.name = name;
    t.width = w;
    t.height = h;
    t.overlayType = std::move(overlayType);
    for (const std::optional<qint64>& index : slotIndexes) {
        RemoteTemplateElement slot;
        slot.kind = QStringLiteral("photoSlot");
        slot.slotIndex = index;
        t.elements.append(slot);
    }
    return t;
}

QStringList cardIds(const PhotoLayoutManagerRowModel& row) {
    QStringList ids;
    for (int i = 0; i < row.cardModel()->rowCount(); ++i)
        ids << row.cardModel()->index(i).data(PhotoLayoutCardListModel::TemplateIdRole).toString();
    return ids;
}

TEST(PhotoLayoutManagerRowModel, CardsShowPrintLayoutsAndSquareOnesOnlyForASquareBooth) {
    PhotoLayoutManagerRowModel row({});
    QAbstractItemModelTester tester(row.cardModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(row.isEmpty());
    EXPECT_FALSE(row.showsHint());
    const QList<RemoteTemplate> assigned = {rowTemplate("tall", "Tall", 1200, 1800), rowTemplate("ovl", "Overlay", 1080, 1920, "gif"),
                                            rowTemplate("sq", "Square", 1500, 1500), rowTemplate("zero", "Zero", 0, 0)};
    row.setLists({assigned.first()}, {}, false);
    EXPECT_EQ(cardIds(row), QStringList{"tall"});
    EXPECT_FALSE(row.showsHint());
    row.setLists(assigned, {}, false);
    EXPECT_EQ(cardIds(row), (QStringList{"tall", "sq", "zero"}));
    EXPECT_TRUE(row.showsHint());
    EXPECT_EQ(row.hint(), QStringLiteral("With more than one layout, guests choose before their photo."));
    QSignalSpy removed(row.cardModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(row.cardModel(), &QAbstractItemModel::modelReset);
    row.setLists(assigned, {}, true);
    EXPECT_EQ(cardIds(row), QStringList{"sq"});
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(removed.size(), 2);
    row.setLists({assigned.first()}, {}, true);
    EXPECT_TRUE(row.isEmpty());
    // Hidden templates stay among the picker's assigned ids.
    row.setLists(assigned, {}, true);
    LibraryPickerEntry entry;
    LibraryPickerVariant hidden;
    hidden.id = QStringLiteral("ovl");
    entry.variants = {hidden};
    row.picker()->openEntry(entry);
    EXPECT_EQ(row.picker()->pickText(), QStringLiteral("Already added"));
}

TEST(PhotoLayoutManagerRowModel, CaptionsHalveStripsAndCountPhotos) {
    struct Case {
        QString name;
        qint64 w;
        QList<std::optional<qint64>> slots_;
        QString caption;
    };
    const QList<Case> cases = {
        {"Classic 2x6", 1201, {0, 1, 2, 3}, "600\u00D71800 \u00B7 4 photos"},
        {"strip 2 \u00D7 6", 1200, {0}, "600\u00D71800 \u00B7 1 photo"},
        {"STRIP 2X6", 1200, {}, "600\u00D71800 \u00B7 0 photos"},
        {"Poster 12x6", 1200, {0, 0, std::nullopt}, "1200\u00D71800 \u00B7 2 photos"},
        {"Big 2x60", 1200, {std::nullopt, std::nullopt}, "1200\u00D71800 \u00B7 2 photos"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhotoLayoutCardListModel::caption(rowTemplate("t", c.name, c.w, 1800, std::nullopt, c.slots_)), c.caption)
            << c.name.toStdString();
}

TEST(PhotoLayoutManagerRowModel, PicksCallTheOwnerAndAFailedAddKeepsItsSentenceUntilChooseATemplate) {
    QStringList calls;
    bool failAdd = true;
    PhotoLayoutManagerRowModel::Actions actions;
    actions.onRemove = [&](const RemoteTemplate& t) { calls << "remove " + t.id; };
    actions.onPickOwn = [&](const RemoteTemplate& t) { calls << "own " + t.id; };
    actions.onAddFromLibrary = [&](QString id) -> QCoro::Task<void> {
        calls << "add " + id;
        if (failAdd) throw std::runtime_error("refused");
        co_return;
    };
    PhotoLayoutManagerRowModel row(std::move(actions));
    EXPECT_FALSE(row.canEdit());
    EXPECT_FALSE(row.canCreate());
    const RemoteTemplate mine = rowTemplate("mine", "Mine", 1200, 1800);
    row.setLists({mine}, {mine}, false);

    row.chooseTemplate();
    row.pickOwn("not-there");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(row.pickerOpen());
    row.chooseTemplate();
    row.picker()->openEntry(row.picker()->shownModel()->entryAt(0) ? *row.picker()->shownModel()->entryAt(0)
                                                                   : LibraryPickerEntry());
    EXPECT_EQ(row.picker()->pickText(), QStringLiteral("Already added"));
    row.pickOwn("mine");
    EXPECT_EQ(calls, QStringList{"own mine"});
    EXPECT_FALSE(row.pickerOpen());

    row.chooseTemplate();
    awaitTask(row.addFromLibraryAndWait("v1"));
    EXPECT_EQ(row.errorText(), QStringLiteral("Couldn't add this layout. Try again."));
    EXPECT_TRUE(row.pickerOpen());
    EXPECT_FALSE(row.busy());
    failAdd = false;
    awaitTask(row.addFromLibraryAndWait("v2"));
    EXPECT_TRUE(row.hasError());  // only "Choose a template" clears it
    EXPECT_FALSE(row.pickerOpen());
    row.chooseTemplate();
    EXPECT_FALSE(row.hasError());
    row.remove("mine");
    row.edit("mine");
    row.createNew();
    EXPECT_EQ(calls, (QStringList{"own mine", "add v1", "add v2", "remove mine"}));
}

// Releases a waiting add.
class AddGate : public QObject {
    Q_OBJECT
public:
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

TEST(PhotoLayoutManagerRowModel, NewListsDuringAnAddKeepTheOpenDesignAndAGoneRowWritesNothing) {
    AddGate gate;
    int adds = 0;
    PhotoLayoutManagerRowModel::Actions actions;
    actions.onAddFromLibrary = [&](QString) -> QCoro::Task<void> {
        ++adds;
        co_await qCoro(&gate, &AddGate::released);
    };
    auto row = std::make_unique<PhotoLayoutManagerRowModel>(actions);
    const RemoteTemplate a = rowTemplate("a", "A", 1200, 1800);
    row->setLists({}, {a}, false);
    row->chooseTemplate();
    row->picker()->open(0);
    ASSERT_TRUE(row->picker()->inDetail());
    row->addFromLibrary("v1");
    row->addFromLibrary("v1");  // while one runs: ignored
    EXPECT_EQ(adds, 1);
    // The owner's lists change under the running add.
    row->setLists({a}, {a, rowTemplate("b", "B", 1500, 1500)}, false);
    EXPECT_TRUE(row->picker()->inDetail());
    EXPECT_EQ(row->picker()->pickText(), QStringLiteral("Adding\u2026"));
    gate.release();
    QCoreApplication::processEvents();
    EXPECT_FALSE(row->busy());
    EXPECT_FALSE(row->pickerOpen());

    row->chooseTemplate();
    row->addFromLibrary("v2");
    row.reset();   // mid-add
    gate.release();  // resumes into a row that is gone: no crash, nothing written
    QCoreApplication::processEvents();
    EXPECT_EQ(adds, 2);
}

}  // namespace photo_layout_row_test

#include "PhotoLayoutManagerRowModelTest.moc"
