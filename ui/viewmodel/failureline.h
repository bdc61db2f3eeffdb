#pragma once

#include "core/http/errors.h"

#include <QString>

namespace brevane::viewmodel {

// The one short line a failed row shows under its name, in the person's language: what
// went wrong, from how the load ended and the kind of fault that ended it. The technical
// detail goes to the row's tooltip.
QString failureLine(int loadStatus, brevane::http::FailureKind cause);

} // namespace brevane::viewmodel
