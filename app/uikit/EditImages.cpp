#include "uikit/EditImages.h"

#include "platform/ui/BottomLeftFrame.h"

namespace editimages {
QIcon named(const QString& name)
{
    const QString path = ui::imagePathNamed(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}
} // namespace editimages
