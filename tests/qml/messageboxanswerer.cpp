/*
 * Polls every 10 ms for a visible modal QMessageBox, records its text, title, icon, button texts
 * and default button, then clicks the named button or presses Escape and emits answered. Each
 * answerNext call arms one timer that stops at the first box it finds.
 */
#include "messageboxanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void MessageBoxAnswerer::answerNext(const QString& button)
{
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [this, timer, button] {
        // The timer keeps firing until a modal box is shown, so answerNext may be called before
        // the action that opens the box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        text_ = box->text();
        caption_ = box->windowTitle();
        icon_ = box->icon();
        buttons_.clear();
        // The box orders its buttons by role; report them in the order they were added.
        const QList<QAbstractButton*> all = box->buttons();
        for (QAbstractButton* b : all)
            buttons_ << b->text();
        // An empty string when the box has no default button.
        defaultButton_ = box->defaultButton() ? box->defaultButton()->text() : QString();
        // count_ goes up even when no button text matches and nothing is clicked.
        ++count_;
        if (button == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            for (QAbstractButton* b : all) {
                // Matching is by exact text; with no match the box stays open.
                if (b->text() == button)
                    b->click();
            }
        }
        emit answered();
    });
    timer->start();
}
