/*
 * Output sinks for the player: datagram senders that report a byte count and errno for each item,
 * and a file sink for records.
 */
#include "outputsinks.h"

#include "pelkcore.h"

#include <cerrno>

void DatagramSink::sendMany(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors)
{
    for (int i = 0; i < count; ++i) {
        // errno is cleared first, so an item with no destination, or a send that sets no errno,
        // reports 0.
        errno = 0;
        sent[i] = list[i].to ? send(list[i].data, list[i].size, *list[i].to, port) : -1;
        errors[i] = sent[i] < 0 ? errno : 0;
    }
}

void CoreDatagramSink::sendMany(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors)
{
    // Forwards the whole batch to the core with the same output arrays.
    m_core.sendDatagrams(list, count, port, sent, errors);
}

qint64 CoreDatagramSink::send(const char* data, qint64 size, const QHostAddress& to, quint16 port)
{
    return m_core.sendDatagram(data, size, to, port);
}

bool FileRecordSink::open(const QString& path, bool append)
{
    // Open, close and errorString take the mutex; writeRecord does not.
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(path);
    // Opening again closes the current file first. Append keeps the existing contents; otherwise
    // the file is truncated.
    return m_file.open(append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate));
}

void FileRecordSink::close()
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

QString FileRecordSink::errorString() const
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    return m_file.errorString();
}

bool FileRecordSink::writeRecord(const char* packet, qint64 size, quint16 stamp)
{
    if (!m_file.isOpen())
        return false;
    // The stamp follows the packet as two little-endian bytes; for example, 0x1234 is written as
    // 0x34, 0x12.
    const char stampBytes[2] = {char(stamp & 0xFF), char(stamp >> 8)};
    // True only when the packet and both stamp bytes were written in full.
    return m_file.write(packet, size) == size && m_file.write(stampBytes, 2) == 2;
}
