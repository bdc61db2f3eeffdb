#pragma once

#include "ui/viewhost/dialog.h"

#include <QByteArray>

#include <memory>

class QWidget;

namespace brevane::viewhost::detail {

// Builds the window of `type` around a QQuickWidget showing `view`, configured from the
// root item's dialog* properties. Returns null when the document has no root object.
std::unique_ptr<QWidget> createViewWindow(const QString& view, QObject* viewModel, Dialog::DialogType type);

// Restores `geometry`, or gives the window its natural size centred on the desktop.
void placeMainWindow(QWidget& window, const QByteArray& geometry);

} // namespace brevane::viewhost::detail
