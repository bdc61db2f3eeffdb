#pragma once

// The toolkit's classes that headers elsewhere name without needing their definitions.
namespace ComponentModel {
class GuardedTarget;
class ImageProvider;
class NotifyList;
class NotifyListModel;
} // namespace ComponentModel
