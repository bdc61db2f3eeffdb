#include "app/window.h"

#include "app/application_identity.h"
#include "app/window_folder.h"
#include "core/load/output_folder.h"
#include "ui/items/qmltypes.h"
#include "ui/qml/mainview.h"
#include "ui/toolkit/qmltypes.h"
#include "ui/viewhost/dialog.h"
#include "ui/viewmodel/mainviewmodel.h"
#include "ui/viewmodel/qmltypes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QQuickStyle>

namespace brevane::app {

namespace {

void tellRefused(const QString& text)
{
    QMessageBox::warning(nullptr, QString::fromLatin1(applicationName), text);
}

} // namespace

Window::Window(std::shared_ptr<load::OutputFolder> folder)
    : folder_(std::move(folder)), opener_(std::make_unique<WindowFolder>(folder_))
{
}

Window::~Window()
{
    dialog_.reset();
    // The closed window deletes itself later; it must go before the model its bindings read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    viewModel_.reset(); // writes the pending store save
}

int Window::show()
{
    // One writer per output folder: without the lock another process may be writing the
    // store, so nothing is loaded until the window holds it.
    const WindowFolder::Outcome opened = opener_->open();
    if (opened == WindowFolder::Refused) {
        tellRefused(opener_->refusal());
        return 3;
    }

    toolkit::registerQmlTypes();
    items::registerQmlTypes();
    viewhost::Dialog::registerQmlTypes();
    viewmodel::registerQmlTypes();
    // Before any document is loaded, and only then.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return true;
    }();
    Q_UNUSED(styled);

    viewModel_ = std::make_unique<viewmodel::MainViewModel>(folder_);
    QObject::connect(opener_.get(), &WindowFolder::opened, viewModel_.get(), &viewmodel::MainViewModel::folderOpened);
    QObject::connect(opener_.get(), &WindowFolder::refused, viewModel_.get(), [](const QString& text) {
        tellRefused(text);
        QCoreApplication::exit(3);
    });
    dialog_ = std::make_unique<viewhost::Dialog>();
    // Without its window the event loop would never end.
    if (!dialog_->showDialog(qml::documentUrl(), viewModel_.get(), viewhost::Dialog::MainWindow))
        return 1;
    return 0;
}

} // namespace brevane::app
