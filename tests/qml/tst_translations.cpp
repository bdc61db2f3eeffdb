#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

// Every text the main window document passes through qsTr has a German and a Russian
// translation in the compiled files the program loads.
class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void everyDocumentTextTranslated_data();
    void everyDocumentTextTranslated();

private:
    static QStringList documentTexts();
};

QStringList TranslationsTest::documentTexts()
{
    QFile file(QStringLiteral(GLIMMET_MAINVIEW_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString source = QString::fromUtf8(file.readAll());
    static const QRegularExpression call(QStringLiteral(R"re(qsTranslate\("mainview", "((?:[^"\\]|\\.)*)"\))re"));
    QStringList texts;
    for (const auto& match : call.globalMatch(source)) {
        QString text = match.captured(1);
        text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        if (!texts.contains(text))
            texts << text;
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
    const QStringList texts = documentTexts();
    QVERIFY(texts.size() >= 20);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("glimmet_") + language,
                            QStringLiteral(GLIMMET_TRANSLATION_DIR)));
    for (const QString& text : texts) {
        const QString translated = translator.translate("mainview", text.toUtf8().constData());
        QVERIFY2(!translated.isEmpty(), qPrintable(text));
        if (language != QLatin1String("en") && text.size() > 6)
            QVERIFY2(translated != text, qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_translations.moc"
