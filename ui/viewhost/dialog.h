#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

class QEvent;

namespace brevane::viewhost {

// Shows QML views in top-level windows and offers the standard dialogs to QML and to C++.
// The remembered directories and the main window geometry are shared by every instance:
// each construction reloads them from the settings, each destruction writes them back.
class Dialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    enum IconType {
        NoIcon = 0,
        InformationIcon = 1,
        WarningIcon = 2,
        CriticalIcon = 3,
        QuestionIcon = 4,
    };
    Q_ENUM(IconType)

    enum DialogType {
        ModalDialog = 0,
        FloatingDialog = 1,
        MainWindow = 2,
    };
    Q_ENUM(DialogType)

    explicit Dialog(QObject* parent = nullptr);
    ~Dialog() override;

    // Loads `view` (a URL such as qml::documentUrl()) into a new window of `type`, handing
    // `viewModel` to the root's "viewModel" property when it has one. Main and floating windows are shown and the call
    // returns at once; a modal dialog returns once it has been closed. Returns false, and
    // shows nothing, when the document cannot be loaded.
    Q_INVOKABLE bool showDialog(const QString& view, QObject* viewModel, int type);
    Q_INVOKABLE bool showDialog(const QString& view, QObject* viewModel);
    Q_INVOKABLE bool showDialog(const QString& view, int type);
    Q_INVOKABLE bool showDialog(const QString& view);

    Q_INVOKABLE QStringList showOpenDialog(bool singleSelect = true, const QString& filters = {},
                                           const QString& directory = {}, const QString& caption = {});
    Q_INVOKABLE QString showSaveDialog(const QString& filters = {}, const QString& directory = {},
                                       const QString& caption = {});
    Q_INVOKABLE QString showDirectoryDialog(const QString& directory = {}, const QString& caption = {});

    // Shows `text` as plain text. Returns the index in `buttons` of the button that closed
    // the box, -1 otherwise.
    Q_INVOKABLE int showMessageDialog(const QString& text, int icon = NoIcon, const QString& caption = {},
                                      const QStringList& buttons = {}, int defaultIndex = -1);

    static void addImportPath(const QString& path);
    static void addPluginPath(const QString& path);

    // Makes `Mvvm 1.0 Dialog` known to QML and registers its enumerations' meta-types;
    // repeated calls do nothing.
    static void registerQmlTypes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace brevane::viewhost
