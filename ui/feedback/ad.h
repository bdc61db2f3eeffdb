#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace brevane::feedback {

// One advertisement as the view model shows it.
struct Ad {
    bool valid = false;
    QString id;
    QString url;
    QString text;
    QPixmap banner;
};

} // namespace brevane::feedback

Q_DECLARE_METATYPE(brevane::feedback::Ad)
