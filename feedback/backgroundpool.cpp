/*
 * On first call creates a heap pool of at most four threads, never deleted.
 */
#include "feedback/backgroundpool.h"

#include <QThreadPool>

namespace Feedback {

QThreadPool* backgroundPool()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return pool;
}

} // namespace Feedback
