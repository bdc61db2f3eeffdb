#pragma once

#include <QObject>

namespace brevane::viewmodel {

// The view's answer to an update offer. A declared property, because QML cannot write a
// dynamic one.
class UpdateAnswer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool needUpdate MEMBER needUpdate NOTIFY needUpdateChanged)
public:
    explicit UpdateAnswer(bool value) : needUpdate(value) {}
    bool needUpdate;
signals:
    void needUpdateChanged();
};

} // namespace brevane::viewmodel
