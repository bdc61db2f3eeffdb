/*
 * Registers the meta-types first, then Transform and Platform as creatable types of module
 * ComponentModel 1.0.
 */
#include "ui/toolkit/qmltypes.h"

#include "ui/toolkit/metatypes.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/transform.h"

#include <QtQml>

namespace ComponentModel {

void registerQmlTypes()
{
    registerMetaTypes();
    qmlRegisterType<Transform>("ComponentModel", 1, 0, "Transform");
    qmlRegisterType<Platform>("ComponentModel", 1, 0, "Platform");
}

} // namespace ComponentModel
