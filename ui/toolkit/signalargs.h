#pragma once

#include "ui/toolkit/metatypes.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

namespace ComponentModel {

// Common part of every signal argument record of the toolkit: who emitted it.
class SignalArgs {
    Q_GADGET
public:
    explicit SignalArgs(QObject* sender = nullptr) : m_sender(sender) {}

    QObject* sender() const { return m_sender; }

private:
    QObject* m_sender; // not owned
};

// A property of an observable object took a new value.
class PropertyChangedSignalArgs : public SignalArgs {
    Q_GADGET
public:
    explicit PropertyChangedSignalArgs(QObject* sender = nullptr, const QString& propertyName = {},
                                       const QVariant& value = {})
        : SignalArgs(sender), m_propertyName(propertyName), m_value(value)
    {
    }

    QString propertyName() const { return m_propertyName; }
    QVariant value() const { return m_value; }

private:
    QString m_propertyName;
    QVariant m_value;
};

// The selection of an observable object moved from one index to another.
class SelectionChangedSignalArgs : public SignalArgs {
    Q_GADGET
public:
    explicit SelectionChangedSignalArgs(QObject* sender = nullptr, int newIndex = -1, int oldIndex = -1)
        : SignalArgs(sender), m_newIndex(newIndex), m_oldIndex(oldIndex)
    {
    }

    int newIndex() const { return m_newIndex; }
    int oldIndex() const { return m_oldIndex; }

private:
    int m_newIndex;
    int m_oldIndex;
};

} // namespace ComponentModel

Q_DECLARE_METATYPE(ComponentModel::SignalArgs)
Q_DECLARE_METATYPE(ComponentModel::PropertyChangedSignalArgs)
Q_DECLARE_METATYPE(ComponentModel::SelectionChangedSignalArgs)
