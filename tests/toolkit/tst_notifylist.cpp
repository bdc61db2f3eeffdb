/*
 * Tests NotifyList together with NotifyListModel. A table of cases runs each list operation on a
 * list that has a model and a QAbstractItemModelTester attached. Each case compares the single
 * listChanged record, the list contents afterwards, the model's row notifications as captured by
 * ModelLog, and the rows the model reports. The other slots check several things: removed items
 * stay alive while the signal is delivered; itemAdding sees the count before storage; indexOf
 * honours its start offset; either the list or the model can be destroyed first; the model answers
 * only its object role; and the record type is registered by name for queued delivery.
 */
#include "ui/toolkit/notifylist.h"
#include "ui/toolkit/notifylistmodel.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace brevane::toolkit;
using Action = ListChangedSignalArgs::Action;

namespace {

// Every comparison in these tests identifies items by this object name, never by pointer.
ItemPointer makeItem(const QString& name)
{
    ItemPointer item(new QObject);
    item->setObjectName(name);
    return item;
}

// An empty pointer is written as "<null>", so a null entry shows up in a failed comparison instead
// of being dereferenced.
QStringList namesOf(const ItemList& items)
{
    QStringList names;
    for (const ItemPointer& item : items)
        names << (item ? item->objectName() : QStringLiteral("<null>"));
    return names;
}

// Reads each row back through ObjectRole, so comparing the result against the expected names
// checks what the model exposes rather than the list's own storage.
QStringList rowsOf(const NotifyListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto* object = model.data(model.index(row), NotifyListModel::ObjectRole).value<QObject*>();
        names << (object ? object->objectName() : QStringLiteral("<null>"));
    }
    return names;
}

// Writes down the model's notifications as short texts.
class ModelLog {
public:
    // Each connection uses the private context object as its receiver, so the lambdas are
    // disconnected when the log is destroyed and never append to a dead list. Entries read like
    // "insert 3-3" for a one-row insert at row 3.
    explicit ModelLog(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex&, int first, int last) {
                             entries << QStringLiteral("insert %1-%2").arg(first).arg(last);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex&, int first, int last) {
                             entries << QStringLiteral("remove %1-%2").arg(first).arg(last);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, &context,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                             entries << QStringLiteral("move %1-%2 to %3").arg(first).arg(last).arg(to);
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, &context,
                         [this] { entries << QStringLiteral("reset"); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, &context,
                         [this] { entries << QStringLiteral("data"); });
    }

    // Notifications in arrival order; a replace is expected to log two entries, "remove 1-1" then
    // "insert 1-1".
    QStringList entries;

private:
    QObject context;
};

// One row of the operations table. An index of -1 means the record carries no index, and the name
// lists hold object names in list order.
struct OperationCase {
    const char* name;
    QStringList start;
    // Receives the item named "x", the only item any case adds; removing, moving, swapping and
    // clearing cases ignore it.
    std::function<void(NotifyList&, const ItemPointer& x)> run;
    Action action;
    int newIndex;
    int oldIndex;
    QStringList newItems;
    QStringList oldItems;
    QStringList after;
    QStringList notifications;
};

// The table is built once on the first call and kept in a static, so operations_data and
// operations see the same cases at the same positions. Some expectations worth noting: swap and
// clear make the model reset rather than send row signals; moving an item onto itself still emits
// a record but no model notification; clearing an empty list emits nothing at all.
const QList<OperationCase>& operationCases()
{
    const QStringList abc{"a", "b", "c"};
    // clang-format off
    static const QList<OperationCase> cases{
        {"append to empty", {}, [](NotifyList& l, const ItemPointer& x) { l.append(x); },
         ListChangedSignalArgs::AddAction, 0, -1, {"x"}, {}, {"x"}, {"insert 0-0"}},
        {"append", abc, [](NotifyList& l, const ItemPointer& x) { l.append(x); },
         ListChangedSignalArgs::AddAction, 3, -1, {"x"}, {}, {"a", "b", "c", "x"}, {"insert 3-3"}},
        {"insert before two", {"a", "b"}, [](NotifyList& l, const ItemPointer& x) { l.insert(0, x); },
         ListChangedSignalArgs::AddAction, 0, -1, {"x"}, {}, {"x", "a", "b"}, {"insert 0-0"}},
        {"insert in the middle", abc, [](NotifyList& l, const ItemPointer& x) { l.insert(2, x); },
         ListChangedSignalArgs::AddAction, 2, -1, {"x"}, {}, {"a", "b", "x", "c"}, {"insert 2-2"}},
        {"replace", abc, [](NotifyList& l, const ItemPointer& x) { l.replace(1, x); },
         ListChangedSignalArgs::ReplaceAction, 1, 1, {"x"}, {"b"}, {"a", "x", "c"},
         {"remove 1-1", "insert 1-1"}},
        {"remove middle", abc, [](NotifyList& l, const ItemPointer&) { l.removeAt(1); },
         ListChangedSignalArgs::RemoveAction, -1, 1, {}, {"b"}, {"a", "c"}, {"remove 1-1"}},
        {"remove last", abc, [](NotifyList& l, const ItemPointer&) { l.removeAt(2); },
         ListChangedSignalArgs::RemoveAction, -1, 2, {}, {"c"}, {"a", "b"}, {"remove 2-2"}},
        {"remove only", {"a"}, [](NotifyList& l, const ItemPointer&) { l.removeAt(0); },
         ListChangedSignalArgs::RemoveAction, -1, 0, {}, {"a"}, {}, {"remove 0-0"}},
        // Qt counts the destination before the move: toward the end it is one past newIndex.
        {"move to the end", abc, [](NotifyList& l, const ItemPointer&) { l.move(0, 2); },
         ListChangedSignalArgs::MoveAction, 2, 0, {"a"}, {"a"}, {"b", "c", "a"}, {"move 0-0 to 3"}},
        {"move one place toward the end", abc,
         [](NotifyList& l, const ItemPointer&) { l.move(0, 1); }, ListChangedSignalArgs::MoveAction,
         1, 0, {"a"}, {"a"}, {"b", "a", "c"}, {"move 0-0 to 2"}},
        {"move to the front", abc, [](NotifyList& l, const ItemPointer&) { l.move(2, 0); },
         ListChangedSignalArgs::MoveAction, 0, 2, {"c"}, {"c"}, {"c", "a", "b"}, {"move 2-2 to 0"}},
        {"move one place toward the front", abc,
         [](NotifyList& l, const ItemPointer&) { l.move(2, 1); }, ListChangedSignalArgs::MoveAction,
         1, 2, {"c"}, {"c"}, {"a", "c", "b"}, {"move 2-2 to 1"}},
        {"move onto itself", abc, [](NotifyList& l, const ItemPointer&) { l.move(1, 1); },
         ListChangedSignalArgs::MoveAction, 1, 1, {"b"}, {"b"}, abc, {}},
        {"swap", abc, [](NotifyList& l, const ItemPointer&) { l.swap(0, 2); },
         ListChangedSignalArgs::SwapAction, 2, 0, {"a"}, {"c"}, {"c", "b", "a"}, {"reset"}},
        {"clear", abc, [](NotifyList& l, const ItemPointer&) { l.clear(); },
         ListChangedSignalArgs::ClearAction, -1, -1, {}, abc, {}, {"reset"}},
        {"clear empty", {}, [](NotifyList& l, const ItemPointer&) { l.clear(); },
         ListChangedSignalArgs::NoAction, -1, -1, {}, {}, {}, {}},
    };
    // clang-format on
    return cases;
}

// Adds items and notes how many the list held when each was announced to itemAdding.
class CountingList : public NotifyList {
public:
    // One entry per itemAdding call, holding count() at that moment.
    QList<int> countsSeen;

protected:
    // Because count() is read inside the hook, the recorded value shows whether the item had
    // already been stored when the hook ran.
    void itemAdding(const ItemPointer&) override { countsSeen << count(); }
};

} // namespace

class NotifyListTest : public QObject {
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void oldItemsLiveThroughTheSignal_data();
    void oldItemsLiveThroughTheSignal();
    void itemAddingRunsBeforeStoring();
    void indexOf();
    void modelOutlivesList();
    void listOutlivesModel();
    void modelAnswersOnlyTheObjectRole();
    void modelIgnoresEmptyRecord();
    void recordTravelsByName();
};

// A test row carries only the case's position in the table; operations looks the case up again by
// that position.
void NotifyListTest::operations_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < operationCases().size(); ++i)
        QTest::newRow(operationCases().at(i).name) << i;
}

void NotifyListTest::operations()
{
    QFETCH(int, row);
    const OperationCase& c = operationCases().at(row);

    NotifyList list;
    for (const QString& name : c.start)
        list.append(makeItem(name));
    // The model is built after the start items are appended, so they appear as its initial rows
    // and leave nothing in the log, which is attached afterwards.
    NotifyListModel model(&list);
    // The tester checks the model's consistency on every change and fails the test through QtTest
    // on any violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ModelLog log(&model);
    QList<ListChangedSignalArgs> records;
    connect(&list, &NotifyList::listChanged, this, [&](const ListChangedSignalArgs& args) { records << args; });

    const ItemPointer x = makeItem("x");
    c.run(list, x);

    // A NoAction case expects no emission at all, so none of the record fields are compared.
    if (c.action == ListChangedSignalArgs::NoAction) {
        QVERIFY(records.isEmpty());
    } else {
        QCOMPARE(records.size(), 1);
        const ListChangedSignalArgs& args = records.first();
        QCOMPARE(args.sender(), &list);
        QCOMPARE(args.action(), c.action);
        QCOMPARE(args.newIndex(), c.newIndex);
        QCOMPARE(args.oldIndex(), c.oldIndex);
        QCOMPARE(namesOf(args.newItems()), c.newItems);
        QCOMPARE(namesOf(args.oldItems()), c.oldItems);
    }
    // The list, the model's notifications and the model's rows are all checked, so a model that
    // drifts out of step with the list fails here even when the record is right.
    QCOMPARE(namesOf(list.items()), c.after);
    QCOMPARE(log.entries, c.notifications);
    QCOMPARE(rowsOf(model), c.after);
}

// The row's value selects a branch of the switch in oldItemsLiveThroughTheSignal.
void NotifyListTest::oldItemsLiveThroughTheSignal_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("removeAt") << 0;
    QTest::newRow("replace") << 1;
    QTest::newRow("clear") << 2;
}

void NotifyListTest::oldItemsLiveThroughTheSignal()
{
    QFETCH(int, operation);
    NotifyList list;
    list.append(makeItem("gone"));
    // QPointer only observes the object, so it turns null once the last ItemPointer releases it
    // and holds no reference of its own.
    QPointer<QObject> leaving = list.at(0).data();
    QPointer<QObject> held = nullptr;
    // When the inner scope ends, "held" is kept by outsideHolder and the list only, while "gone"
    // is kept by the list alone.
    ItemPointer outsideHolder;
    {
        ItemPointer second = makeItem("held");
        held = second.data();
        outsideHolder = second;
        list.append(second);
    }

    QStringList seenDuringSignal;
    // Reading a property dereferences each old item, so this handler would touch a deleted object
    // if removal freed the item before the signal.
    connect(&list, &NotifyList::listChanged, this, [&](const ListChangedSignalArgs& args) {
        // The views still read the item's own properties while they are told.
        for (const ItemPointer& item : args.oldItems())
            seenDuringSignal << item->property("objectName").toString();
    });

    switch (operation) {
    case 0:
        // The second removeAt(0) takes the former second item, because the first removal shifts it
        // down to index 0.
        list.removeAt(0);
        list.removeAt(0);
        break;
    case 1:
        list.replace(0, makeItem("new"));
        list.replace(1, makeItem("new"));
        break;
    default:
        list.clear();
        break;
    }
    // Each branch drops both items, either in two records or in one, so both old items must have
    // been readable during delivery in list order.
    QCOMPARE(seenDuringSignal, (QStringList{"gone", "held"}));
    QVERIFY2(leaving.isNull(), "an item nobody holds is deleted after the signal");
    QVERIFY2(!held.isNull(), "an item held elsewhere stays");
    QCOMPARE(outsideHolder->objectName(), QStringLiteral("held"));
}

// An append into an empty list sees count 0 and the insert sees 1, so the hook runs before the
// item is stored; the replace adds no third entry.
void NotifyListTest::itemAddingRunsBeforeStoring()
{
    CountingList list;
    list.append(makeItem("a"));
    list.insert(0, makeItem("b"));
    list.replace(0, makeItem("c")); // a replacement is not an addition
    QCOMPARE(list.countsSeen, (QList<int>{0, 1}));
}

// Item a sits at indices 0 and 2. Searching from 1 finds 2, b searched from 2 finds nothing, and a
// start of 3, equal to count(), yields -1. The raw pointer form is accepted as well as the
// ItemPointer form.
void NotifyListTest::indexOf()
{
    NotifyList list;
    const ItemPointer a = makeItem("a");
    const ItemPointer b = makeItem("b");
    list.append(a);
    list.append(b);
    list.append(a);
    QCOMPARE(list.indexOf(a), 0);
    QCOMPARE(list.indexOf(a.data(), 1), 2);
    QCOMPARE(list.indexOf(b, 2), -1);
    QCOMPARE(list.indexOf(a, 3), -1);
    QCOMPARE(list.indexOf(makeItem("stranger")), -1);
    QCOMPARE(list.count(), 3);
    QVERIFY(!list.isEmpty());
}

// Only the list holds item a, so deleting the list frees it. Its destruction emits no listChanged,
// yet the model resets once and afterwards answers as an empty model with no data and no flags.
void NotifyListTest::modelOutlivesList()
{
    auto* list = new NotifyList;
    list->append(makeItem("a"));
    list->append(makeItem("b"));
    QPointer<QObject> item = list->at(0).data();
    NotifyListModel model(list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(list, &NotifyList::listChanged);

    delete list;
    QVERIFY2(changes.isEmpty(), "destroying the list announces nothing");
    QVERIFY(item.isNull());
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(0), NotifyListModel::ObjectRole).isValid());
    QCOMPARE(model.flags(model.index(0)), Qt::NoItemFlags);
}

void NotifyListTest::listOutlivesModel()
{
    NotifyList list;
    list.append(makeItem("a"));
    // The model is created and destroyed at once; the later append and clear must then run against
    // a list with no model attached.
    delete new NotifyListModel(&list);
    list.append(makeItem("b"));
    list.clear();
    QVERIFY(list.isEmpty());
}

void NotifyListTest::modelAnswersOnlyTheObjectRole()
{
    NotifyList list;
    list.append(makeItem("a"));
    NotifyListModel model(&list);
    const QModelIndex first = model.index(0);
    // The model names exactly one role. Data under that role returns the stored QObject, while the
    // standard roles and the neighbouring UserRole values return invalid variants.
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{Qt::UserRole + 1, "object"}}));
    QCOMPARE(model.data(first, Qt::UserRole + 1).value<QObject*>(), list.at(0).data());
    for (int role :
         {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::EditRole), int(Qt::UserRole), int(Qt::UserRole) + 2})
        QVERIFY2(!model.data(first, role).isValid(), qPrintable(QString::number(role)));
    // An invalid index, such as the root, yields no data even for the object role.
    QVERIFY(!model.data(QModelIndex(), NotifyListModel::ObjectRole).isValid());
    // Qt's model checks want no flags on the root; rows are selectable and enabled.
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(model.flags(first).testFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
}

// A default record carries NoAction, -1 for both indices, empty item lists and a null sender.
void NotifyListTest::modelIgnoresEmptyRecord()
{
    const ListChangedSignalArgs empty;
    QCOMPARE(empty.action(), ListChangedSignalArgs::NoAction);
    QCOMPARE(empty.newIndex(), -1);
    QCOMPARE(empty.oldIndex(), -1);
    QVERIFY(empty.newItems().isEmpty() && empty.oldItems().isEmpty());
    QCOMPARE(empty.sender(), nullptr);

    NotifyList list;
    list.append(makeItem("a"));
    NotifyListModel model(&list);
    ModelLog log(&model);
    // The record is delivered to the model's listChanged slot by name, which works only when the
    // argument type is registered. The model must then emit nothing and keep its single row.
    QVERIFY(QMetaObject::invokeMethod(&model, "listChanged", Q_ARG(brevane::toolkit::ListChangedSignalArgs, empty)));
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(model.rowCount(), 1);
}

void NotifyListTest::recordTravelsByName()
{
    // Each type must be known to the meta-type system by its fully qualified name, as queued
    // connections and invokeMethod look types up by name.
    for (const char* name : {"Bindings::Binding::Mode", "brevane::toolkit::ListChangedSignalArgs",
                             "brevane::toolkit::ListChangedSignalArgs::Action",
                             "brevane::toolkit::Platform::Architecture", "brevane::toolkit::PropertyChangedSignalArgs",
                             "brevane::toolkit::SelectionChangedSignalArgs", "brevane::toolkit::SignalArgs"})
        QVERIFY2(QMetaType::fromName(name).isValid(), name);
    // The signal is looked up with its argument type spelled in full, including the namespace.
    QVERIFY(NotifyList::staticMetaObject.indexOfSignal("listChanged(brevane::toolkit::ListChangedSignalArgs)") >= 0);

    // A queued receiver gets its own copy, which keeps a removed item alive until it runs.
    NotifyList list;
    list.append(makeItem("a"));
    QPointer<QObject> item = list.at(0).data();
    QStringList received;
    connect(
        &list, &NotifyList::listChanged, this,
        [&](const ListChangedSignalArgs& args) { received << namesOf(args.oldItems()); }, Qt::QueuedConnection);
    list.removeAt(0);
    // Right after removeAt the queued copy of the record still holds the item, so it has not been
    // deleted yet.
    QVERIFY(!item.isNull());
    // QTRY_COMPARE spins the event loop until the queued call arrives or the timeout expires.
    QTRY_COMPARE(received, QStringList{"a"});
    // Once the receiver has run and the queued copy is discarded, the item has no holder left and
    // is freed.
    QTRY_VERIFY(item.isNull());
}

// The tests need an event loop for queued delivery but no GUI application.
QTEST_GUILESS_MAIN(NotifyListTest)
#include "tst_notifylist.moc"
