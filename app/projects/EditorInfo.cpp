/*
 * Converts the editor's last state to and from a map of strings, putting a default in place of
 * what cannot be read.
 */
#include "projects/EditorInfo.h"

#include "platform/foundation/AppFolders.h"

#include <cmath>

namespace {

double singlePrecision(const QVariantMap& info, const char* key, double fallback)
{
    const QVariant value = info.value(QLatin1String(key));
    // Only text is accepted: a value stored as a number also gives the fallback.
    if (value.typeId() != QMetaType::QString)
        return fallback;
    bool ok = false;
    const float number = value.toString().toFloat(&ok);
    // toFloat() reads "nan" and "inf" successfully, so the finite test is what keeps them out.
    return ok && std::isfinite(number) ? double(number) : fallback;
}

} // namespace

EditorInfo EditorInfo::initWithInfo(const QVariantMap& info)
{
    EditorInfo editor;
    editor.timelineValue = singlePrecision(info, "TimelineValue", 0.5);
    editor.projectCurrentTime = singlePrecision(info, "ProjectCurrentTime", 0);
    const QVariant library = info.value(QStringLiteral("libraryPath"));
    editor.libraryPath = library.typeId() == QMetaType::QString ? library.toString()
                                                                  : foundation::AppFolders::applicationSupport();
    return editor;
}

QVariantMap EditorInfo::info() const
{
    // "%f" writes six decimals, so a third is stored as "0.333333" and comes back slightly
    // changed.
    return {{QStringLiteral("TimelineValue"), QString::asprintf("%f", float(timelineValue))},
            {QStringLiteral("ProjectCurrentTime"), QString::asprintf("%f", float(projectCurrentTime))},
            {QStringLiteral("libraryPath"),
             libraryPath.isEmpty() ? foundation::AppFolders::applicationSupport() : libraryPath}};
}
