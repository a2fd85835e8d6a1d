#pragma once
// The application object: an exception thrown while an event is delivered is
// written to the crash log and swallowed, so the event loop goes on.

#include <QApplication>

class ReportExceptionApplication : public QApplication {
    Q_OBJECT
public:
    ReportExceptionApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    void reportException(const QString& what);
};
