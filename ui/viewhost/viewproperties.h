#pragma once

class QGridLayout;
class QMainWindow;
class QObject;
class QWidget;

namespace brevane::viewhost::detail {

// Applies the dialog* properties that the root item declares; absent ones leave the
// window's defaults. The context-help button is always removed.
void applyViewProperties(const QObject& root, QWidget& window, QWidget& content, QGridLayout& layout);

// Builds the tool bar of a main window from the root item's `dialogToolBar` list.
void applyToolBar(const QObject& root, QMainWindow& window);

} // namespace brevane::viewhost::detail
