/*
 * Registers the meta types first, then makes Transform and Platform creatable from QML under the
 * ComponentModel 1.0 import.
 */
#include "componentmodel/qmltypes.h"

#include "componentmodel/metatypes.h"
#include "componentmodel/platform.h"
#include "componentmodel/transform.h"

#include <QtQml>

namespace ComponentModel {

void registerQmlTypes() {
    registerMetaTypes();
    qmlRegisterType<Transform>("ComponentModel", 1, 0, "Transform");
    qmlRegisterType<Platform>("ComponentModel", 1, 0, "Platform");
}

} // namespace ComponentModel
