#pragma once

#include "ui/toolkit/metatypes.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

namespace brevane::toolkit {

// Common part of every signal argument record of the toolkit: who emitted it.
class SignalArgs {
    Q_GADGET
public:
    explicit SignalArgs(QObject* sender = nullptr) : sender_(sender) {}

    QObject* sender() const { return sender_; }

private:
    QObject* sender_; // not owned
};

// A property of an observable object took a new value.
class PropertyChangedSignalArgs : public SignalArgs {
    Q_GADGET
public:
    explicit PropertyChangedSignalArgs(QObject* sender = nullptr, const QString& propertyName = {},
                                       const QVariant& value = {})
        : SignalArgs(sender), propertyName_(propertyName), value_(value)
    {
    }

    QString propertyName() const { return propertyName_; }
    QVariant value() const { return value_; }

private:
    QString propertyName_;
    QVariant value_;
};

// The selection of an observable object moved from one index to another.
class SelectionChangedSignalArgs : public SignalArgs {
    Q_GADGET
public:
    explicit SelectionChangedSignalArgs(QObject* sender = nullptr, int newIndex = -1, int oldIndex = -1)
        : SignalArgs(sender), newIndex_(newIndex), oldIndex_(oldIndex)
    {
    }

    int newIndex() const { return newIndex_; }
    int oldIndex() const { return oldIndex_; }

private:
    int newIndex_;
    int oldIndex_;
};

} // namespace brevane::toolkit

Q_DECLARE_METATYPE(brevane::toolkit::SignalArgs)
Q_DECLARE_METATYPE(brevane::toolkit::PropertyChangedSignalArgs)
Q_DECLARE_METATYPE(brevane::toolkit::SelectionChangedSignalArgs)
