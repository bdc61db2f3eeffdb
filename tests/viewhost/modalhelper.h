#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal widget of type T as soon as it is shown; the modal loop that shows
// it keeps the event loop turning, so the polling timer fires inside it. On a busy machine a
// dialog may not be ready for the first try (a file dialog still reading its folder ignores
// accept()), so the act is repeated while that widget stays open.
template <typename T> void whenModal(std::function<void(T*)> act, QObject* context)
{
    auto* timer = new QTimer(context);
    timer->setInterval(10);
    struct State {
        QPointer<T> target;
        bool acted = false;
        QElapsedTimer sinceAct;
    };
    auto state = std::make_shared<State>();
    QObject::connect(timer, &QTimer::timeout, context, [timer, act, state] {
        if (state->acted) {
            if (!state->target || !state->target->isVisible()) {
                timer->stop();
                timer->deleteLater();
            } else if (state->sinceAct.elapsed() > 300) {
                state->sinceAct.restart();
                act(state->target);
            }
            return;
        }
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!widget || !widget->isVisible())
            return;
        state->target = widget;
        state->acted = true;
        state->sinceAct.start();
        act(widget);
    });
    timer->start();
}
