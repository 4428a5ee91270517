#include "AnimationDataSave/networkadapterexplorer.h"

#include <QComboBox>
#include <QNetworkInterface>
#include <QSignalBlocker>

QHostAddress NetworkAdapter::firstGlobalIPv4() const
{
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && address.isGlobal())
            return address;
    }
    return QHostAddress();
}

bool NetworkAdapter::hasLoopback() const
{
    for (const QHostAddress& address : addresses) {
        if (address.isLoopback())
            return true;
    }
    return false;
}

NetworkAdapterExplorer::NetworkAdapterExplorer(QComboBox* adapters, QComboBox* adapters2, QObject* parent)
    : QThread(parent), cboxAdapters(adapters), cboxAdapters2(adapters2), m_provider(&systemAdapters)
{
    // The object lives on the GUI thread, so the listing's signal arrives there queued.
    connect(this, &NetworkAdapterExplorer::listed, this, &NetworkAdapterExplorer::takeListing, Qt::QueuedConnection);
}

NetworkAdapterExplorer::~NetworkAdapterExplorer()
{
    wait();
    // run() signals under this lock: taking it once more orders its last access to
    // this object before the delete for checkers that cannot see inside wait().
    std::lock_guard<std::mutex> lock(m_resultMutex);
}

QList<NetworkAdapter> NetworkAdapterExplorer::systemAdapters()
{
    QList<NetworkAdapter> list;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : all) {
        NetworkAdapter adapter;
        adapter.name = nic.humanReadableName();
        for (const QNetworkAddressEntry& entry : nic.addressEntries())
            adapter.addresses.append(entry.ip());
        list.append(adapter);
    }
    return list;
}

void NetworkAdapterExplorer::setProvider(Provider provider)
{
    if (!isRunning())
        m_provider = provider ? std::move(provider) : Provider(&systemAdapters);
}

bool NetworkAdapterExplorer::refresh(const QString& preferred)
{
    if (isRunning())
        return false;
    m_preferred = preferred;
    start(QThread::InheritPriority);
    return true;
}

void NetworkAdapterExplorer::run()
{
    QList<NetworkAdapter> list = m_provider();
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result = std::move(list);
    emit listed(); // queued: only posts an event

}

void NetworkAdapterExplorer::takeListing()
{
    // run() returns right after its signal: once it has, a refresh from a receiver of
    // listingFinished() starts a new listing.
    wait();
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        interfaces = m_result;
    }
    if (cboxAdapters) {
        int chosen = -1;
        for (int i = 0; i < interfaces.size() && chosen < 0; ++i) {
            if (!m_preferred.isEmpty() && interfaces[i].name == m_preferred)
                chosen = i;
        }
        // Without a named one: the first adapter that can reach nodes, not the loopback
        // the system lists first.
        for (int i = 0; i < interfaces.size() && chosen < 0; ++i) {
            if (!interfaces[i].firstGlobalIPv4().isNull())
                chosen = i;
        }
        if (chosen < 0 && !interfaces.isEmpty())
            chosen = 0;
        {
            // Filled silently, so the adapter change runs once, for the chosen entry.
            const QSignalBlocker block(cboxAdapters);
            cboxAdapters->clear();
            for (const NetworkAdapter& adapter : std::as_const(interfaces))
                cboxAdapters->addItem(adapter.name);
            cboxAdapters->setCurrentIndex(-1);
        }
        cboxAdapters->setCurrentIndex(chosen);
    }
    emit listingFinished();
}
