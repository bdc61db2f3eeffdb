#pragma once

#include <QString>
#include <QTranslator>

class QCoreApplication;

namespace App {

// The Qt translator and the application translator, installed for the program's lifetime.
class Translations {
public:
    // Loads from `directory` for `localeName` (such as "de_DE") and installs both.
    void install(QCoreApplication& application, const QString& directory, const QString& localeName);

    // The file the application translator loaded, empty when none.
    QString applicationFile() const { return application.filePath(); }

private:
    QTranslator qt;
    QTranslator application;
};

// The translation folder beside the executable.
QString translationDirectory();

} // namespace App
