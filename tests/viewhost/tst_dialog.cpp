/*
 * Drives viewhost::Dialog end to end: it writes small QML documents into a temporary folder, shows
 * them as floating dialogs, main windows or modal dialogs, and inspects the top-level widgets that
 * result. Settings run in QStandardPaths test mode and are cleared before each test. After each
 * test every top-level widget is closed and deferred deletes are flushed, so onlyTopLevel finds
 * only the window of the current test. Calls that show a modal box or file dialog block, so
 * whenModal is armed before the call and acts from inside the modal loop. The tests also check
 * message-box answers, the remembered open folder, and stored settings.
 */
#include "ui/toolkit/imageprovider.h"
#include "modalhelper.h"
#include "ui/viewhost/dialog.h"
#include "testing/sample-site/sample_site.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace viewhost = brevane::viewhost;

namespace {

// A view model with one picture provider among ordinary properties.
class PictureViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QQuickImageProvider* photos READ photos CONSTANT)
    Q_PROPERTY(QQuickImageProvider* empty READ empty CONSTANT)
public:
    PictureViewModel()
    {
        QPixmap pixmap(30, 20);
        pixmap.fill(Qt::red);
        photos_.setPixmap(QStringLiteral("a"), pixmap);
    }
    QString caption() const { return QStringLiteral("from the view model"); }
    QQuickImageProvider* photos() { return &photos_; }
    // A null provider property, used to show that such a property registers no provider with the
    // engine.
    QQuickImageProvider* empty() { return nullptr; }
    // Public so the test can compare the engine's provider with it and query it after the window
    // is gone.
    brevane::toolkit::ImageProvider photos_;
};

// Returns the single visible top-level widget of type T. It returns null when there is none or
// more than one, so a window left over from another test fails the check instead of being picked.
template <typename T> T* onlyTopLevel()
{
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<T*>(widget); candidate && candidate->isVisible()) {
            if (found)
                return nullptr;
            found = candidate;
        }
    }
    return found;
}

// Safe to call on a null window; the first QQuickWidget found below the window is taken as its
// view.
QQuickWidget* quickOf(QWidget* window)
{
    return window ? window->findChild<QQuickWidget*>() : nullptr;
}

} // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowPropertiesApplied();
    void fixedSizeAndNoPropertiesKeepDefaults();
    void unloadableDocumentShowsNothing();
    void viewModelAndProxyProviders();
    void documentsReachNoNetwork();
    void mainWindowCentredThenGeometryRestored();
    void toolBarEntries();
    void modalDialogReturnsAfterClose();
    void messageDialogAnswers_data();
    void messageDialogAnswers();
    void messageDialogCaptionAndDefault();
    void openDialogRemembersDirectory();
    void emptyValuesNeverEraseStoredOnes();

private:
    QString document(const QString& name, const QString& body);
    void closeAll();

    // Holds the documents for the whole run; every document writes its own file here.
    QTemporaryDir dir_;
};

void DialogTest::initTestCase()
{
    // Test mode keeps the writable locations apart from the user's real ones. The organisation and
    // application names choose the QSettings store that the tests read and clear.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("GlimmetTests"));
    QCoreApplication::setApplicationName(QStringLiteral("DialogTest"));
    QVERIFY(dir_.isValid());
}

void DialogTest::init()
{
    // Each test starts with an empty settings store.
    QSettings().clear();
    // Earlier tests leave class-wide values behind; a fresh load resets what the keys hold.
    viewhost::Dialog reset;
}

void DialogTest::cleanup()
{
    closeAll();
}

void DialogTest::closeAll()
{
    // Windows with WA_DeleteOnClose are only queued for deletion by close().
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->close();
    // Flushing the queued deletes destroys those windows and their engines before the next test
    // starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString DialogTest::document(const QString& name, const QString& body)
{
    // The name picks the file, and Truncate overwrites any earlier document of the same name.
    const QString path = dir_.filePath(name + QStringLiteral(".qml"));
    QFile file(path);
    // If the file cannot be written, an empty string is returned and showDialog gets no document.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // Every document gets the QtQuick import in front, so the bodies start with their root item.
    file.write("import QtQuick\n");
    file.write(body.toUtf8());
    // Returned as a file URL string, the form showDialog takes.
    return QUrl::fromLocalFile(path).toString();
}

void DialogTest::windowPropertiesApplied()
{
    const QString view = document(QStringLiteral("props"), QStringLiteral(R"(
        Item {
            width: 320; height: 240
            property string dialogTitle: "Props"
            property int dialogMinWidth: 300
            property int dialogMinHeight: 200
            property int dialogMaxWidth: 900
            property int dialogMaxHeight: 700
            property bool dialogMinimizeButton: true
            property bool dialogMaximizeButton: true
            property bool dialogCloseButton: false
        })"));
    viewhost::Dialog host;
    // The root item's dialog* properties become the window's title, size limits and title-bar
    // buttons.
    QVERIFY(host.showDialog(view, viewhost::Dialog::FloatingDialog));

    auto* window = onlyTopLevel<QDialog>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Props"));
    QCOMPARE(window->minimumSize(), QSize(300, 200));
    QCOMPARE(window->maximumSize(), QSize(900, 700));
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    // The context-help button is not shown even though no property asks for that.
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // With zero margins and SizeRootObjectToView, the QML view fills the whole dialog and follows
    // its size.
    QCOMPARE(window->layout()->contentsMargins(), QMargins());
    QCOMPARE(quickOf(window)->resizeMode(), QQuickWidget::SizeRootObjectToView);
}

void DialogTest::fixedSizeAndNoPropertiesKeepDefaults()
{
    const QString fixed =
        document(QStringLiteral("fixed"),
                 QStringLiteral("Item { width: 210; height: 110; property bool dialogResizable: false }"));
    const QString bare = document(QStringLiteral("bare"), QStringLiteral("Item { width: 200; height: 100 }"));
    viewhost::Dialog host;

    QVERIFY(host.showDialog(fixed, viewhost::Dialog::FloatingDialog));
    auto* window = onlyTopLevel<QDialog>();
    QVERIFY(window);
    // dialogResizable false fixes the layout, so the minimum equals the maximum and both equal the
    // root item's 210x110.
    QCOMPARE(window->layout()->sizeConstraint(), QLayout::SetFixedSize);
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size(), QSize(210, 110));
    closeAll();

    QVERIFY(host.showDialog(bare, viewhost::Dialog::FloatingDialog));
    window = onlyTopLevel<QDialog>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString());
    QCOMPARE(window->layout()->sizeConstraint(), QLayout::SetDefaultConstraint);
    // A document with no dialog properties gets QDialog's default flags, minus the help button.
    QCOMPARE(window->windowFlags(), QDialog().windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void DialogTest::unloadableDocumentShowsNothing()
{
    viewhost::Dialog host;
    // Each ignoreMessage covers one warning of any text; loading a missing file is expected to
    // warn.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!host.showDialog(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("missing.qml"))).toString(),
                             viewhost::Dialog::MainWindow));
    const QString broken = document(QStringLiteral("broken"), QStringLiteral("Item { width: }"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
    // A syntax error also makes showDialog return false.
    QVERIFY(!host.showDialog(broken, viewhost::Dialog::FloatingDialog));
    // A document that needs a view model and is shown without one is not created half-way.
    const QString needy =
        document(QStringLiteral("needy"), QStringLiteral("Item { required property QtObject viewModel }"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*viewModel.*")));
    // The warning is expected to name the unset viewModel property.
    QVERIFY(!host.showDialog(needy, viewhost::Dialog::FloatingDialog));
    // After the three failed loads and a flush of deferred deletes, nothing is visible; a failure
    // prints the class of the window left showing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->metaObject()->className()));
}

void DialogTest::viewModelAndProxyProviders()
{
    const QString view = document(QStringLiteral("pictures"), QStringLiteral(R"(
        Item {
            width: 100; height: 100
            property alias pictureStatus: picture.status
            property alias pictureWidth: picture.implicitWidth
            required property QtObject viewModel
            property string caption: viewModel.caption
            Image { id: picture; source: "image://photos/a" }
        })"));
    PictureViewModel viewModel;
    viewhost::Dialog host;
    // The overload with a view model sets the required viewModel property when the root item is
    // created.
    QVERIFY(host.showDialog(view, &viewModel, viewhost::Dialog::FloatingDialog));
    QPointer<QDialog> window = onlyTopLevel<QDialog>();
    QVERIFY(window);
    QQuickItem* root = quickOf(window)->rootObject();
    QCOMPARE(root->property("caption").toString(), QStringLiteral("from the view model"));
    // A width of 30 shows that the picture was served by the view model's provider.
    QCOMPARE(root->property("pictureWidth").toReal(), 30.0);
    // The engine holds a proxy of its own rather than the view model's provider object.
    QVERIFY(quickOf(window)->engine()->imageProvider(QStringLiteral("photos")) != &viewModel.photos_);
    // The null provider property leaves no provider under its name.
    QVERIFY(!quickOf(window)->engine()->imageProvider(QStringLiteral("empty")));

    // The engine goes with the window and deletes only its proxy.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer going null shows that closing the window deleted it.
    QVERIFY(window.isNull());
    QSize size;
    // The provider still serves its pixmap, so deleting the engine left the view model's provider
    // alive.
    QCOMPARE(viewModel.photos_.requestPixmap(QStringLiteral("a"), &size, {}).size(), QSize(30, 20));
}

void DialogTest::documentsReachNoNetwork()
{
    // Another host on this machine: a rich text's <img> and an Image name it.
    sample_site::Options options;
    // A second loopback address, so the site counts as another host.
    options.address = "127.0.0.2";
    sample_site::SampleSite other(options);
    other.start();
    // The site's base URL is put into both the rich text's <img> and the Image's source.
    const QString base = QString::fromStdString(other.base());
    const QString view = document(QStringLiteral("offline"), QStringLiteral(R"(
        Item {
            width: 200; height: 100
            property alias pictureStatus: picture.status
            Text { textFormat: Text.RichText; text: "<img src=\"%1/rich.png\"> rich" }
            Image { id: picture; source: "%1/plain.png" }
        })")
                                                                 .arg(base));
    viewhost::Dialog host;
    QVERIFY(host.showDialog(view, viewhost::Dialog::FloatingDialog));
    auto* window = onlyTopLevel<QDialog>();
    QVERIFY(window);
    QQuickItem* root = quickOf(window)->rootObject();
    QTRY_COMPARE(root->property("pictureStatus").toInt(), 3); // Image.Error, at once
    // No request reached the site from either the Image or the rich text.
    QCOMPARE(other.requests().size(), 0u);
}

void DialogTest::mainWindowCentredThenGeometryRestored()
{
    const QString view = document(QStringLiteral("main"), QStringLiteral(R"(
        Item { width: 400; height: 300; property string dialogTitle: "Main" })"));
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    QRect moved;
    {
        viewhost::Dialog host;
        QVERIFY(host.showDialog(view, viewhost::Dialog::MainWindow));
        auto* window = onlyTopLevel<QMainWindow>();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(400, 300));
        // Centred on the primary screen: on a 1920x1080 screen at the origin this is (960 - 200,
        // 540 - 150) = (760, 390).
        QCOMPARE(window->pos(),
                 QPoint(desktop.x() + desktop.width() / 2 - 200, desktop.y() + desktop.height() / 2 - 150));
        // Moved and resized so the restored geometry can be told apart from the centred one.
        window->setGeometry(60, 70, 450, 330);
        moved = window->geometry();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Closing the window and destroying its host stored a non-empty geometry.
    QVERIFY(!QSettings().value(QStringLiteral("Dialog/mainWindowGeometry")).toByteArray().isEmpty());

    viewhost::Dialog next;
    QVERIFY(next.showDialog(view, viewhost::Dialog::MainWindow));
    auto* window = onlyTopLevel<QMainWindow>();
    QVERIFY(window);
    // A new host restores the stored geometry instead of centring the window.
    QCOMPARE(window->geometry(), moved);
}

void DialogTest::toolBarEntries()
{
    // "-" makes a stretch, "|" a separator, and an entry with only iconSize changes the icon size
    // without adding an action.
    const QString view = document(QStringLiteral("toolbar"), QStringLiteral(R"(
        Item {
            id: root
            width: 300; height: 200
            property int triggered: 0
            property list<Item> dialogToolBar: [
                Item { property string text: "Open"; property string iconSource: ""; function trigger() { root.triggered += 1 } },
                Item { property string text: "-" },
                Item { property int iconSize: 40 },
                Item { property string text: "|" },
                Item { property string text: "Save"; property int iconSize: 24; function trigger() { root.triggered += 10 } }
            ]
        })"));
    viewhost::Dialog host;
    QVERIFY(host.showDialog(view, viewhost::Dialog::MainWindow));
    auto* window = onlyTopLevel<QMainWindow>();
    QVERIFY(window);
    auto* toolBar = window->findChild<QToolBar*>();
    QVERIFY(toolBar);
    QVERIFY(!toolBar->isMovable());
    QVERIFY(!toolBar->isFloatable());
    QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(toolBar->allowedAreas(), Qt::TopToolBarArea);
    QCOMPARE(toolBar->iconSize(), QSize(24, 24)); // the later entry wins

    const QList<QAction*> actions = toolBar->actions();
    QCOMPARE(actions.size(), 4); // Open, stretch, separator, Save; the entry without text left no trace
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Open"));
    auto* stretch = toolBar->widgetForAction(actions.at(1));
    QVERIFY(stretch);
    // The stretch is an expanding widget, not a separator.
    QCOMPARE(stretch->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QVERIFY(actions.at(2)->isSeparator());
    QCOMPARE(actions.at(3)->text(), QStringLiteral("Save"));

    actions.at(0)->trigger();
    actions.at(3)->trigger();
    // Open adds 1 and Save adds 10, so 11 shows that each action calls its own entry's trigger
    // exactly once.
    QCOMPARE(quickOf(window)->rootObject()->property("triggered").toInt(), 11);

    // The stretch pushes Save to the right edge.
    window->resize(600, 300);
    // Lets the toolbar lay itself out again at the new width.
    QCoreApplication::processEvents();
    QWidget* save = toolBar->widgetForAction(actions.at(3));
    // Save's right edge lies within 40 pixels of the toolbar's right end.
    QVERIFY(save->geometry().right() > toolBar->width() - 40);
}

void DialogTest::modalDialogReturnsAfterClose()
{
    const QString view =
        document(QStringLiteral("modal"),
                 QStringLiteral("Item { width: 100; height: 80; property string dialogTitle: \"Modal\" }"));
    viewhost::Dialog host;
    QString seenTitle;
    // Armed before showDialog, because the call without a mode blocks until the dialog closes; the
    // timer then fires inside the dialog's loop.
    whenModal<QDialog>(
        [&](QDialog* dialog) {
            seenTitle = dialog->windowTitle();
            dialog->close();
        },
        this);
    QVERIFY(host.showDialog(view));
    // The title was read from inside the modal loop, and showDialog returned once the dialog
    // closed.
    QCOMPARE(seenTitle, QStringLiteral("Modal"));
}

void DialogTest::messageDialogAnswers_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QString>("press"); // a button's text, "Escape" or "OK"
    QTest::addColumn<int>("expected");

    const QStringList two{QStringLiteral("Open Site"), QStringLiteral("Close")};
    QTest::newRow("first of two") << two << 0 << "Open Site" << 0;
    QTest::newRow("second of two") << two << 0 << "Close" << 1;
    // Escape with two buttons answers 1, the Close button.
    QTest::newRow("escape with two") << two << 0 << "Escape" << 1;
    QTest::newRow("one button clicked") << QStringList{QStringLiteral("Close")} << -1 << "Close" << 0;
    // With a single button, Escape answers that button's index.
    QTest::newRow("one button escape") << QStringList{QStringLiteral("Close")} << -1 << "Escape" << 0;
    // With no buttons given, the box shows its own OK, and pressing it answers -1.
    QTest::newRow("no button, own OK") << QStringList{} << -1 << "OK" << -1;
    QTest::newRow("no button, escape") << QStringList{} << -1 << "Escape" << -1;
}

void DialogTest::messageDialogAnswers()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, defaultIndex);
    QFETCH(QString, press);
    QFETCH(int, expected);

    whenModal<QMessageBox>(
        [press](QMessageBox* box) {
            if (press == QLatin1String("Escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
                if (box->isVisible()) // several reject buttons: Escape cannot leave the box
                    box->buttons().first()->click();
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                // Ampersands are removed so that mnemonic markers in a button's text do not stop
                // the match.
                if (button->text().remove(QLatin1Char('&')) == press)
                    button->click();
            }
        },
        this);
    viewhost::Dialog host;
    // The index of the pressed button, or -1 when it is not one of the given buttons.
    QCOMPARE(
        host.showMessageDialog(QStringLiteral("Text"), viewhost::Dialog::InformationIcon, {}, buttons, defaultIndex),
        expected);
}

void DialogTest::messageDialogCaptionAndDefault()
{
    QString caption;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString text;
    Qt::TextFormat format = Qt::RichText;
    whenModal<QMessageBox>(
        [&](QMessageBox* box) {
            caption = box->windowTitle();
            // The guard keeps the caption check from failing on a box that has no default button.
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            icon = box->icon();
            text = box->text();
            format = box->textFormat();
            box->defaultButton()->click();
        },
        this);
    viewhost::Dialog host;
    // Messages come from a feed: markup in them is shown as written.
    const QString message = QStringLiteral("<b>Update?</b><img src=\"http://127.0.0.1:9/x.png\">");
    // Default index 0 makes Open Site the default, and clicking it answers 0.
    QCOMPARE(host.showMessageDialog(message, viewhost::Dialog::InformationIcon, {},
                                    {QStringLiteral("Open Site"), QStringLiteral("Close")}, 0),
             0);
    // An empty caption falls back to the application name.
    QCOMPARE(caption, QCoreApplication::applicationName());
    QCOMPARE(defaultButton, QStringLiteral("Open Site"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(text, message);
    // The markup is kept as written, and the box shows it as plain text.
    QCOMPARE(format, Qt::PlainText);

    whenModal<QMessageBox>(
        [&](QMessageBox* box) {
            caption = box->windowTitle();
            icon = box->icon();
            box->buttons().first()->click();
        },
        this);
    // The icon given as the number 3 shows as Critical, the caption is used as given, and with no
    // buttons the answer is -1.
    QCOMPARE(host.showMessageDialog(QStringLiteral("Plain"), 3, QStringLiteral("Own")), -1);
    QCOMPARE(caption, QStringLiteral("Own"));
    QCOMPARE(icon, QMessageBox::Critical);
}

void DialogTest::openDialogRemembersDirectory()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    QFile file(other.filePath(QStringLiteral("picked.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The picked file lies in a folder of its own, apart from dir_.
    const QString chosen = other.filePath(QStringLiteral("picked.txt"));
    const QString key = QStringLiteral("Dialog/openDialogDirectory");
    {
        viewhost::Dialog host;
        QString startDirectory;
        whenModal<QFileDialog>(
            [&](QFileDialog* dialog) {
                startDirectory = dialog->directory().absolutePath();
                dialog->reject();
            },
            this);
        // The third argument sets the folder the dialog starts in; rejecting returns an empty
        // list.
        QVERIFY(host.showOpenDialog(true, {}, dir_.path()).isEmpty());
        QCOMPARE(startDirectory, dir_.path());
    }
    const QString before = QSettings().value(key).toString();
    // After a rejected dialog the stored folder is the Movies location, not the folder the dialog
    // opened in.
    QCOMPARE(before, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));

    {
        viewhost::Dialog host;
        whenModal<QFileDialog>(
            [&](QFileDialog* dialog) {
                // The whole path typed into the name field: accept() then checks the file itself
                // instead of the dialog's folder model, which may still be reading on a busy machine.
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(chosen);
                else
                    dialog->selectFile(chosen);
                // accept() is virtual, so QFileDialog's own accept runs and checks the typed path.
                static_cast<QDialog*>(dialog)->accept();
            },
            this);
        // Opened in the file's own folder: a folder change inside the dialog is finished
        // asynchronously, and accept() on a busy machine would then miss the file.
        QCOMPARE(host.showOpenDialog(true, {}, other.path()), QStringList{chosen});
    }
    // After a pick, the stored folder is the picked file's folder, compared after links in the
    // temporary path are resolved.
    QCOMPARE(QSettings().value(key).toString(), QDir(other.path()).canonicalPath());
}

void DialogTest::emptyValuesNeverEraseStoredOnes()
{
    const QString dirKey = QStringLiteral("Dialog/dirDialogDirectory");
    const QString geometryKey = QStringLiteral("Dialog/mainWindowGeometry");
    QSettings().setValue(dirKey, QString());
    // Both keys hold empty values before the host is created.
    QSettings().setValue(geometryKey, QByteArray());
    {
        viewhost::Dialog host; // holds both values empty now
        // Another instance stores values meanwhile; an empty value must not erase them.
        QSettings().setValue(dirKey, QStringLiteral("/stored"));
        QSettings().setValue(geometryKey, QByteArray("geometry"));
    }
    // Destroying the host left the values stored meanwhile in place.
    QCOMPARE(QSettings().value(dirKey).toString(), QStringLiteral("/stored"));
    QCOMPARE(QSettings().value(geometryKey).toByteArray(), QByteArray("geometry"));
}

QTEST_MAIN(DialogTest)
#include "tst_dialog.moc"
