#pragma once

// The toolkit's classes that headers elsewhere name without needing their definitions.
namespace brevane::toolkit {
class GuardedTarget;
class ImageProvider;
class NotifyList;
class NotifyListModel;
} // namespace brevane::toolkit
