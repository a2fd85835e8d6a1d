#pragma once
// A stub HTTP service on 127.0.0.1 for the editor to reach, answering on a
// thread of its own (the journey's thread sleeps between its steps), its
// routes set there by `setup`, which is given the service's address.
#include "app/stock/StockServerStub.h"

#include <QObject>
#include <QThread>

#include <functional>

namespace journey {

class StubService {
public:
    explicit StubService(std::function<void(StockServerStub&, const QString&)> setup)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this, setup] {
                m_stub = new StockServerStub;
                setup(*m_stub, m_stub->url());
            },
            Qt::BlockingQueuedConnection);
    }
    ~StubService()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_stub; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    StubService(const StubService&) = delete;
    StubService& operator=(const StubService&) = delete;

    QString url() const { return m_stub->url(); }
    // The requests to `path` so far.
    QList<StockStubRequest> asked(const QString& path)
    {
        QList<StockStubRequest> found;
        QMetaObject::invokeMethod(&m_context, [&] { found = m_stub->requestsTo(path); }, Qt::BlockingQueuedConnection);
        return found;
    }

private:
    QThread m_thread;
    QObject m_context;
    StockServerStub* m_stub = nullptr;
};

} // namespace journey
