#pragma once

#include <QObject>
#include <QStringList>

// Answers the next message box the document opens and remembers what it showed.
class MessageBoxAnswerer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text_ NOTIFY answered)
    Q_PROPERTY(QString caption MEMBER caption_ NOTIFY answered)
    Q_PROPERTY(int icon MEMBER icon_ NOTIFY answered)
    Q_PROPERTY(QStringList buttons MEMBER buttons_ NOTIFY answered)
    Q_PROPERTY(QString defaultButton MEMBER defaultButton_ NOTIFY answered)
    Q_PROPERTY(int count MEMBER count_ NOTIFY answered)
public:
    // `button` is the text of the button to click; "Escape" presses Escape instead.
    Q_INVOKABLE void answerNext(const QString& button);

signals:
    void answered();

private:
    QString text_;
    QString caption_;
    int icon_ = -1;
    QStringList buttons_;
    QString defaultButton_;
    int count_ = 0;
};
