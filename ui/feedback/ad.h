#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace Feedback {

// One advertisement as the view model shows it.
struct Ad {
    bool valid = false;
    QString id;
    QString url;
    QString text;
    QPixmap banner;
};

} // namespace Feedback

Q_DECLARE_METATYPE(Feedback::Ad)
