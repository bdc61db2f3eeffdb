#pragma once

#include <QObject>
#include <QStringList>

// Answers the next message box the document opens and remembers what it showed.
class MessageBoxAnswerer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER m_text NOTIFY answered)
    Q_PROPERTY(QString caption MEMBER m_caption NOTIFY answered)
    Q_PROPERTY(int icon MEMBER m_icon NOTIFY answered)
    Q_PROPERTY(QStringList buttons MEMBER m_buttons NOTIFY answered)
    Q_PROPERTY(QString defaultButton MEMBER m_defaultButton NOTIFY answered)
    Q_PROPERTY(int count MEMBER m_count NOTIFY answered)
public:
    // `button` is the text of the button to click; "Escape" presses Escape instead.
    Q_INVOKABLE void answerNext(const QString& button);

signals:
    void answered();

private:
    QString m_text;
    QString m_caption;
    int m_icon = -1;
    QStringList m_buttons;
    QString m_defaultButton;
    int m_count = 0;
};
