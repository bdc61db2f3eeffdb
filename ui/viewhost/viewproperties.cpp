/*
 * Reads the optional dialog* properties of a QML root object and applies them to the window, its
 * content widget and its grid layout. A property the root lacks gives an invalid QVariant and
 * leaves the matching setting as it was. Size limits go to the content widget, and the title and
 * title-bar buttons go to the window.
 */
#include "ui/viewhost/viewproperties.h"

#include <QGridLayout>
#include <QVariant>
#include <QWidget>

namespace brevane::viewhost::detail {

namespace {

QVariant rootValue(const QObject& root, const char* name)
{
    return root.property(name);
}

void applyFlag(Qt::WindowFlags& flags, const QVariant& value, Qt::WindowType hint)
{
    // An absent property keeps the flag the window already had, and a present one sets or clears
    // it by its truth value.
    if (value.isValid())
        flags.setFlag(hint, value.toBool());
}

} // namespace

void applyViewProperties(const QObject& root, QWidget& window, QWidget& content, QGridLayout& layout)
{
    if (const QVariant title = rootValue(root, "dialogTitle"); title.isValid())
        window.setWindowTitle(title.toString());
    if (const QVariant v = rootValue(root, "dialogMinWidth"); v.isValid())
        content.setMinimumWidth(v.toInt());
    if (const QVariant v = rootValue(root, "dialogMinHeight"); v.isValid())
        content.setMinimumHeight(v.toInt());
    if (const QVariant v = rootValue(root, "dialogMaxWidth"); v.isValid())
        content.setMaximumWidth(v.toInt());
    if (const QVariant v = rootValue(root, "dialogMaxHeight"); v.isValid())
        content.setMaximumHeight(v.toInt());
    // Only an explicit false fixes the size, because SetFixedSize pins the content to its size
    // hint, so true or absent leaves the window resizable.
    if (const QVariant v = rootValue(root, "dialogResizable"); v.isValid() && !v.toBool())
        layout.setSizeConstraint(QLayout::SetFixedSize);

    // The flags are gathered in a copy and written back in one setWindowFlags call.
    Qt::WindowFlags flags = window.windowFlags();
    applyFlag(flags, rootValue(root, "dialogMinimizeButton"), Qt::WindowMinimizeButtonHint);
    applyFlag(flags, rootValue(root, "dialogMaximizeButton"), Qt::WindowMaximizeButtonHint);
    applyFlag(flags, rootValue(root, "dialogCloseButton"), Qt::WindowCloseButtonHint);
    flags.setFlag(Qt::WindowContextHelpButtonHint, false);
    window.setWindowFlags(flags);
}

} // namespace brevane::viewhost::detail
