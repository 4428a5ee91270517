#pragma once
// What the media library learns of a video file: its first frame and its length.
// Read through the scene videos' own decoder (VideoDecoder), usable without a window.

#include <QImage>
#include <QSize>
#include <QString>

struct VideoProbe {
    enum Outcome {
        Read,      // opened and the first frame read
        NotOpened, // not a regular file, or the decoder refused it
        NoFrame,   // opened, but no frame could be read
    };

    Outcome outcome = NotOpened;
    // The first frame in 24-bit RGB, with its own pixels, scaled down (aspect kept) to
    // fit the box read() was given; null unless Read.
    QImage firstFrame;
    // frames / frames per second; 0 unless Read and both are usable.
    double seconds = 0.0;
    // Why the file was not read; empty when Read.
    QString error;

    // Any thread; slow for a large file (a worker's job, see VideoProbeWorker). Opens
    // only regular files: a named pipe would block the reader. A first frame larger
    // than fitInto is scaled down to fit it (a smaller one is kept as it is); an
    // empty fitInto keeps the whole frame.
    static VideoProbe read(const QString& path, QSize fitInto = QSize());
    // The size a frame of `frame` is kept at within fitInto: never larger than the
    // frame, at least 1 x 1.
    static QSize fittedSize(QSize frame, QSize fitInto);
    // frames / fps, or 0 when the count is negative or not finite, or fps is not above 0.
    static double lengthOf(double frames, double fps);
};
