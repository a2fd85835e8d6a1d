/*
 * Passes events on to QApplication and turns whatever exception escapes a handler into a report
 * and a result of false.
 */
#include "shell/ReportExceptionApplication.h"

#include "shell/AnalyticsService.h"

#include "platform/foundation/NumericLocale.h"

#include <exception>

ReportExceptionApplication::ReportExceptionApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Has to follow the base constructor, which on Unix adopts the environment's locale and with
    // it possibly another decimal sign.
    foundation::keepCNumericLocale();
}

bool ReportExceptionApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
        reportException(QString::fromUtf8(exception.what()));
    } catch (...) {
        reportException(QStringLiteral("unknown exception"));
    }
    return false;
}

void ReportExceptionApplication::reportException(const QString& what)
{
    AnalyticsService::shared().reportException(what);
}
