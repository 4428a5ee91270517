#pragma once
// Where completed packets go: Art-Net datagrams to a node, and records into the open
// recording file. The frame pass calls them with the output lock held (see
// LedOutput); tests put recording sinks in their place.

#include <QFile>
#include <QHostAddress>
#include <QString>

#include "engine/model/outgoingdatagram.h"

#include <mutex>

class PelkCore;

class DatagramSink {
public:
    virtual ~DatagramSink() = default;
    // Returns the bytes sent, or -1 on failure (errno tells why).
    virtual qint64 send(const char* data, qint64 size, const QHostAddress& to, quint16 port) = 0;
    // A batch, in order: sent[i] is datagram i's bytes, or -1 with errors[i] its
    // errno. The default calls send() for each.
    virtual void sendMany(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors);
};

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual bool isOpen() const = 0;
    // Appends one record: the packet bytes, then the 2-byte little-endian time stamp.
    // Returns false when the record could not be written whole.
    virtual bool writeRecord(const char* packet, qint64 size, quint16 stamp) = 0;
    // After a failed writeRecord(): ends the recording (a file is closed) and says why.
    // The default only reports.
    virtual QString stopAfterFailure() { return QStringLiteral("the record could not be written"); }
};

// Sends through the model's shared socket (PelkCore::sendDatagram()).
class CoreDatagramSink : public DatagramSink {
public:
    explicit CoreDatagramSink(PelkCore& pelkcore) : m_pelkcore(pelkcore) {}
    qint64 send(const char* data, qint64 size, const QHostAddress& to, quint16 port) override;
    void sendMany(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors) override;

private:
    PelkCore& m_pelkcore;
};

// The recording file (kmx/lkmx). The GUI opens and closes it; both take the output
// lock, so a frame never writes into a file that is being closed.
//
// Records are written through to the system (no buffer of our own), so a record that
// writeRecord() reports written is in the file, and a full disk or a file-size limit
// fails the very record that does not fit. That record is cut off again, so the file
// holds whole records only; the pass then stops the recording (stopAfterFailure()).
// A recording file is appended to live: a temporary file renamed at the end
// (QSaveFile) would lose the whole recording on a crash.
class FileRecordSink : public RecordSink {
public:
    explicit FileRecordSink(std::mutex& outputMutex) : m_outputMutex(outputMutex) {}

    // GUI thread. Live recording appends to an existing file; an export truncates it.
    bool open(const QString& path, bool append);
    // GUI thread. False when the file was not open or closing it failed.
    bool close();
    QString errorString() const;

    bool isOpen() const override { return m_file.isOpen(); }
    bool writeRecord(const char* packet, qint64 size, quint16 stamp) override;
    // Under the output lock (the pass): closes the file; returns the error text.
    QString stopAfterFailure() override;

private:
    std::mutex& m_outputMutex;
    QFile m_file;
    QByteArray m_record; // packet and stamp, written with one call
    qint64 m_fileSize = 0; // whole records in the file (pass only, under the output lock)
};
