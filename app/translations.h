#pragma once

#include <QString>
#include <QTranslator>

class QCoreApplication;

namespace brevane::app {

// The Qt translator and the application translator, installed for the program's lifetime.
class Translations {
public:
    // Loads ours from `directory` and Qt's own from `qtDirectory` for `localeName` (such as
    // "de_DE") and installs both.
    void install(QCoreApplication& application, const QString& directory, const QString& qtDirectory,
                 const QString& localeName);

    // The files the translators loaded, empty when none.
    QString applicationFile() const { return application_.filePath(); }
    QString qtFile() const { return qt_.filePath(); }

private:
    QTranslator qt_;
    QTranslator application_;
};

// Our translations: share/glimmet/translations beside the program's bin/ folder, in an
// installation as in the build tree.
QString translationDirectory();

// Where Qt keeps the translations of its own texts (standard buttons, dialogs).
QString qtTranslationDirectory();

} // namespace brevane::app
