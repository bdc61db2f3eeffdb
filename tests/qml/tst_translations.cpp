/*
 * Scans every .qml file in the document folder for qsTr and qsTranslate calls and checks each text
 * against the compiled German, Russian and English translation files. A second test checks the
 * plural forms of the photo link in each language. documentTexts yields context and source text
 * pairs that everyDocumentTextTranslated looks up. pluralForms looks up one text with several
 * counts and compares the results.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

// Every text the main window document and its parts pass through qsTr or qsTranslate has a
// German and a Russian translation in the compiled files the program loads.
class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void everyDocumentTextTranslated_data();
    void everyDocumentTextTranslated();
    void pluralForms_data();
    void pluralForms();

private:
    struct Text {
        QByteArray context;
        QString text;
    };
    static QList<Text> documentTexts();
};

// qsTr takes its context from the file's name, qsTranslate names it.
QList<TranslationsTest::Text> TranslationsTest::documentTexts()
{
    // A plural text carries a disambiguation and the count after it.
    static const QRegularExpression call(
        QStringLiteral(R"re((?:qsTr\(|qsTranslate\("([^"]*)", )"((?:[^"\\]|\\.)*)"(?:, ""[^)]*)?\))re"));
    QList<Text> texts;
    const QDir folder(QStringLiteral(GLIMMET_QML_DIR));
    // Sorted by name so the texts come in a fixed order.
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        // An unreadable file empties the whole list, which then fails the size check in the test.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString source = QString::fromUtf8(file.readAll());
        for (const auto& match : call.globalMatch(source)) {
            // A qsTranslate match captures its own context; a qsTr match uses the file name
            // without its suffix, so UserRow.qml gives UserRow.
            const QString context = match.hasCaptured(1) ? match.captured(1) : info.completeBaseName();
            QString text = match.captured(2);
            // Turns escaped quotes and backslashes back into plain characters so the text equals
            // the key in the translation file.
            text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            texts << Text{context.toUtf8(), text};
        }
    }
    return texts;
}

void TranslationsTest::everyDocumentTextTranslated_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    QTest::newRow("Russian") << "ru";
    QTest::newRow("English") << "en";
}

void TranslationsTest::everyDocumentTextTranslated()
{
    QFETCH(QString, language);
    const QList<Text> texts = documentTexts();
    // Fails when the scan finds fewer than 19 texts, so an empty or broken scan cannot pass.
    QVERIFY(texts.size() >= 19);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("glimmet_") + language, QStringLiteral(GLIMMET_TRANSLATION_DIR)));
    for (const Text& text : texts) {
        const QString where = QString::fromUtf8(text.context) + QStringLiteral(": ") + text.text;
        // Plural texts are looked up with count 7 so that a plural entry is chosen; -1 asks for
        // the plain one.
        const int count = text.text.contains(QLatin1String("%n")) ? 7 : -1;
        const QString translated =
            translator.translate(text.context.constData(), text.text.toUtf8().constData(), nullptr, count);
        QVERIFY2(!translated.isEmpty(), qPrintable(where));
        // Texts of six characters or fewer may read the same in a translation, so only longer ones
        // must differ; for English a non-empty result is enough.
        if (language != QLatin1String("en") && text.text.size() > 6)
            QVERIFY2(translated != text.text, qPrintable(where));
    }
}

void TranslationsTest::pluralForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("en 1") << "en" << 1 << "View 1 photo";
    QTest::newRow("en 7") << "en" << 7 << "View all 7 photos";
    QTest::newRow("de 1") << "de" << 1 << "1 Foto anzeigen";
    QTest::newRow("de 7") << "de" << 7 << "Alle 7 Fotos anzeigen";
    // Russian has three forms: 1, 21, 101; 2 to 4, 22; 0, 5 to 20, 111.
    QTest::newRow("ru 21") << "ru" << 21 << "Показать все 21 фотографию";
    QTest::newRow("ru 101") << "ru" << 101 << "Показать все 101 фотографию";
    QTest::newRow("ru 3") << "ru" << 3 << "Показать все 3 фотографии";
    QTest::newRow("ru 22") << "ru" << 22 << "Показать все 22 фотографии";
    QTest::newRow("ru 7") << "ru" << 7 << "Показать все 7 фотографий";
    QTest::newRow("ru 12") << "ru" << 12 << "Показать все 12 фотографий";
    QTest::newRow("ru 111") << "ru" << 111 << "Показать все 111 фотографий";
}

void TranslationsTest::pluralForms()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, text);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("glimmet_") + language, QStringLiteral(GLIMMET_TRANSLATION_DIR)));
    // Context and source text must match UserRow.qml's plural call exactly.
    QString translated = translator.translate("UserRow", "View all %n photos", nullptr, count);
    // The translation keeps %n, which is replaced here with the count, for example 21 becomes
    // "21", to compare the whole sentence.
    translated.replace(QLatin1String("%n"), QString::number(count));
    QCOMPARE(translated, text);
}

// No window is needed: only translators are loaded.
QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_translations.moc"
