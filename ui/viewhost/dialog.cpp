/*
 * Implements the view host's dialog object. showDialog builds a window for a QML view and shows it
 * in one of three ways. The file and directory pickers start from the remembered folders and
 * update them, and the message box maps the answer back to a button index. Every path uses the one
 * process-wide state from dialogState(): the constructor loads it from settings, and the
 * destructor writes it back. The main window's geometry enters that state through the event filter
 * when the window closes. QML registration runs at application start, and showDialog calls it
 * again, which does nothing after the first time.
 */
#include "ui/viewhost/dialog.h"

#include "ui/viewhost/dialogstate.h"
#include "ui/viewhost/viewwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlEngine>

namespace Mvvm {

namespace {

QString captionOrName(const QString& caption)
{
    return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
}

QString orDefault(const QString& value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

QString canonicalDirOf(const QString& file)
{
    // A folder that cannot be resolved gives an empty text, which the next dialog treats as no
    // remembered folder.
    return QFileInfo(file).absoluteDir().canonicalPath();
}

} // namespace

Dialog::Dialog(QObject* parent) : QObject(parent)
{
    Detail::dialogState().load();
}

Dialog::~Dialog()
{
    Detail::dialogState().store();
}

bool Dialog::showDialog(const QString& view, QObject* viewModel, int type)
{
    registerQmlTypes();
    // Any other number, say 7, opens a modal dialog.
    const auto windowType = type == MainWindow || type == FloatingDialog ? static_cast<DialogType>(type) : ModalDialog;
    std::unique_ptr<QWidget> window = Detail::createViewWindow(view, viewModel, windowType);
    if (!window)
        return false;

    switch (windowType) {
    case MainWindow:
        // Closing is watched so that the geometry goes back into the shared state. It reaches the
        // settings only when a Dialog is next destroyed.
        Detail::placeMainWindow(*window, Detail::dialogState().mainWindowGeometry);
        window->installEventFilter(this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Ownership passes to Qt: WA_DeleteOnClose deletes the window once it is closed.
        window.release()->show();
        break;
    case FloatingDialog:
        window->setAttribute(Qt::WA_DeleteOnClose);
        window.release()->show();
        break;
    case ModalDialog:
        // Not reused: the window goes with its view as soon as the user has closed it.
        static_cast<QDialog*>(window.get())->exec();
        break;
    }
    return true;
}

bool Dialog::showDialog(const QString& view, QObject* viewModel)
{
    return showDialog(view, viewModel, ModalDialog);
}

bool Dialog::showDialog(const QString& view, int type)
{
    return showDialog(view, nullptr, type);
}

bool Dialog::showDialog(const QString& view)
{
    return showDialog(view, nullptr, ModalDialog);
}

QStringList Dialog::showOpenDialog(bool singleSelect, const QString& filters, const QString& directory,
                                   const QString& caption)
{
    auto& state = Detail::dialogState();
    const QString dir = orDefault(directory, state.openDirectory);
    QWidget* parent = QApplication::activeWindow();
    QStringList files;
    if (singleSelect) {
        const QString file = QFileDialog::getOpenFileName(parent, captionOrName(caption), dir, filters);
        if (!file.isEmpty())
            files << file;
    } else {
        files = QFileDialog::getOpenFileNames(parent, captionOrName(caption), dir, filters);
    }
    // A cancelled dialog keeps the last folder; otherwise the folder of the first chosen file is
    // remembered.
    if (!files.isEmpty())
        state.openDirectory = canonicalDirOf(files.first());
    return files;
}

QString Dialog::showSaveDialog(const QString& filters, const QString& directory, const QString& caption)
{
    auto& state = Detail::dialogState();
    const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), captionOrName(caption),
                                                      orDefault(directory, state.saveDirectory), filters);
    if (!file.isEmpty())
        state.saveDirectory = canonicalDirOf(file);
    return file;
}

QString Dialog::showDirectoryDialog(const QString& directory, const QString& caption)
{
    auto& state = Detail::dialogState();
    const QString dir =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), captionOrName(caption),
                                          orDefault(directory, state.dirDialogDirectory), QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty())
        state.dirDialogDirectory = QDir(dir).canonicalPath();
    return dir;
}

int Dialog::showMessageDialog(const QString& text, int icon, const QString& caption, const QStringList& buttons,
                              int defaultIndex)
{
    // The enum values equal QMessageBox::Icon's, so the cast keeps their meaning. A value out of
    // range, say 9, gives no icon.
    const auto boxIcon =
        icon >= NoIcon && icon <= QuestionIcon ? static_cast<QMessageBox::Icon>(icon) : QMessageBox::NoIcon;
    QMessageBox box(boxIcon, captionOrName(caption), text, QMessageBox::NoButton, QApplication::activeWindow());
    // Messages come from feeds: shown as written, never as markup with pictures or links.
    box.setTextFormat(Qt::PlainText);
    // Only the default button accepts; with a single reject button Qt makes it the escape
    // button, so Escape and the close button answer with its index.
    QList<QAbstractButton*> added;
    // For ["Save", "Cancel"] with defaultIndex 0, Save accepts and is the default, and Cancel
    // rejects. A defaultIndex outside the list leaves every button rejecting.
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button =
            box.addButton(buttons.at(i), i == defaultIndex ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        added.push_back(button);
        if (i == defaultIndex)
            box.setDefaultButton(button);
    }
    box.exec();
    // A click on a button that is not in `added`, or no click at all, gives -1.
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

void Dialog::addImportPath(const QString& path)
{
    Detail::dialogState().importPaths << path;
}

void Dialog::addPluginPath(const QString& path)
{
    Detail::dialogState().pluginPaths << path;
}

void Dialog::registerQmlTypes()
{
    // A function-local static runs its initialiser once, so later calls only read the flag.
    static const bool registered = [] {
        qRegisterMetaType<IconType>("Mvvm::Dialog::IconType");
        qRegisterMetaType<DialogType>("Mvvm::Dialog::DialogType");
        qmlRegisterType<Dialog>("Mvvm", 1, 0, "Dialog");
        return true;
    }();
    Q_UNUSED(registered);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        if (auto* window = qobject_cast<QMainWindow*>(watched))
            Detail::dialogState().mainWindowGeometry = window->saveGeometry();
    }
    // Never consumes the event, so the window still closes after its geometry is taken.
    return QObject::eventFilter(watched, event);
}

} // namespace Mvvm

// Documents may create Mvvm.Dialog before any view host has shown a window.
static void registerMvvmQmlTypes()
{
    Mvvm::Dialog::registerQmlTypes();
}
// Runs the registration when the QCoreApplication is constructed.
Q_COREAPP_STARTUP_FUNCTION(registerMvvmQmlTypes)
