#pragma once
// Lists the host's network adapters on a short-lived thread of its own and fills the
// adapter box with their names on the GUI thread. The listing thread touches neither
// widgets nor the model; `interfaces` and the box change on the GUI thread only.

#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QThread>

#include <functional>
#include <mutex>

class QComboBox;

// One adapter as listed: its readable name and its addresses in the system's order.
struct NetworkAdapter {
    QString name;
    QList<QHostAddress> addresses;
    // The first IPv4 address that is global (not loopback, not link-local); null when none.
    QHostAddress firstGlobalIPv4() const;
    // Whether one of its addresses is a loopback address (127.0.0.0/8, ::1).
    bool hasLoopback() const;
};

class NetworkAdapterExplorer : public QThread {
    Q_OBJECT
public:
    using Provider = std::function<QList<NetworkAdapter>()>;

    // Fills `adapters`; the second box is kept and never used.
    NetworkAdapterExplorer(QComboBox* adapters, QComboBox* adapters2, QObject* parent = nullptr);
    ~NetworkAdapterExplorer() override;

    // Every interface of the system (QNetworkInterface::allInterfaces()), in its order.
    static QList<NetworkAdapter> systemAdapters();
    // GUI thread, while no listing runs: where the listing comes from (tests).
    void setProvider(Provider provider);

    // GUI thread: starts a listing unless one runs (then false). When it is in the box,
    // the entry named `preferred` becomes current, else the first entry with a global
    // IPv4 address, else the first entry; either way the
    // box's currentIndexChanged reports it once, after the box holds the whole list.
    bool refresh(const QString& preferred = QString());

    // The last completed listing; entry i is entry i of the box.
    QList<NetworkAdapter> interfaces;
    QComboBox* cboxAdapters;
    QComboBox* cboxAdapters2;

signals:
    // GUI thread: the box holds the new list and its current entry is set.
    void listingFinished();
    // Listing thread to the GUI thread.
    void listed();

protected:
    void run() override;

private slots:
    void takeListing();

private:
    Provider m_provider;
    QString m_preferred;
    std::mutex m_resultMutex;
    QList<NetworkAdapter> m_result;
};
