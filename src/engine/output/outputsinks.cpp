/*
 * Sends Art-Net datagrams either one at a time or as a whole batch handed to the model, and writes
 * recording records into a file opened without buffering. open(), close() and errorString() take
 * the output lock shared with the pass. writeRecord() and stopAfterFailure() run under that lock
 * already, and keep m_fileSize at the end of the last whole record.
 */
#include "engine/output/outputsinks.h"

#include "engine/model/pelkcore.h"

#include <cerrno>
#include <cstring>

void DatagramSink::sendMany(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors)
{
    for (int i = 0; i < count; ++i) {
        // errno is cleared first so that a send that sets none reports 0; a null destination gives
        // -1 with error 0 and send() is not called.
        errno = 0;
        sent[i] = list[i].to ? send(list[i].data, list[i].size, *list[i].to, port) : -1;
        errors[i] = sent[i] < 0 ? errno : 0;
    }
}

void CoreDatagramSink::sendMany(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors)
{
    m_pelkcore.sendDatagrams(list, count, port, sent, errors);
}

qint64 CoreDatagramSink::send(const char* data, qint64 size, const QHostAddress& to, quint16 port)
{
    return m_pelkcore.sendDatagram(data, size, to, port);
}

bool FileRecordSink::open(const QString& path, bool append)
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(path);
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(mode | QIODevice::Unbuffered))
        return false;
    // The count of whole records starts at the file's current size, so an appended recording
    // resumes after the existing bytes and a failed write is cut back to them.
    m_fileSize = m_file.size();
    return true;
}

bool FileRecordSink::close()
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (!m_file.isOpen())
        return false;
    // Unbuffered: nothing is left to write; a failure of the system's close is kept.
    const bool ok = m_file.flush() && m_file.error() == QFileDevice::NoError;
    m_file.close();
    return ok && m_file.error() == QFileDevice::NoError;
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
    m_record.resize(qsizetype(size) + 2); // keeps its capacity: no allocation per record
    std::memcpy(m_record.data(), packet, size_t(size));
    // The stamp follows the packet low byte first: stamp 0x1234 writes 0x34, then 0x12.
    m_record[qsizetype(size)] = char(stamp & 0xFF);
    m_record[qsizetype(size) + 1] = char(stamp >> 8);
    // Only a single write of every byte counts as success; a short write takes the failure path.
    if (m_file.write(m_record.constData(), m_record.size()) == m_record.size()) {
        m_fileSize += m_record.size();
        return true;
    }
    // Part of the record may have reached the file: cut it off again.
    if (m_fileSize >= 0 && m_file.size() > m_fileSize)
        m_file.resize(m_fileSize);
    return false;
}

QString FileRecordSink::stopAfterFailure()
{
    QString why = m_file.errorString();
    // A short write may set no error, so a generic reason is given instead.
    if (why.isEmpty() || m_file.error() == QFileDevice::NoError)
        why = QStringLiteral("the record could not be written whole");
    if (m_file.isOpen())
        m_file.close();
    return QStringLiteral("Recording stopped: %1 could not be written (%2).").arg(m_file.fileName(), why);
}
