#pragma once
// Additions to the media library that more than one window makes: a dropped or
// imported video file, and a camera clip. GUI thread only.

#include <QIcon>
#include <QString>

class PelkCore;

class MediaLibraryEdits {
public:
    // Whether the library can take one more item; otherwise tells the user that a
    // project can have no more.
    static bool roomForItem(const PelkCore& pelkcore);

    // Why a video file of that name would not be added (empty: it would): a tile of the
    // same file name is listed already ("File is already appended!"), or the library is
    // full (its budget's message).
    static QString refusalOfVideo(const PelkCore& pelkcore, const QString& fileName);

    // Adds a tile for the video at path, unless a tile of the same file name is
    // listed already ("File is already appended!", nothing added) or the library is
    // full (roomForItem). True when added.
    static bool addVideoFile(PelkCore& pelkcore, const QString& fileName, const QString& path, const QIcon& icon,
                             double seconds);

    // The video at path was read: every tile and block of that path marked missing
    // loses the mark. True when one was marked.
    static bool markFound(PelkCore& pelkcore, const QString& path);

    // A video's thumbnail and length, read after its tiles were added: every video tile
    // of that path takes both, and every timeline block showing the path without a
    // thumbnail takes the thumbnail; none of them is marked missing any more.
    static void setVideoThumbnail(PelkCore& pelkcore, const QString& path, const QIcon& icon, double seconds);

    // Adds a new camera clip (fresh settings and running state, inside a show-list
    // pause) and its tile: "Camera N", path "Camera:<clip index>TalumoxAnim", 120 s,
    // a black thumbnail. Never replaces a stored clip. Returns the clip's index, or -1
    // when the library is full (roomForItem; nothing added).
    static int addCameraClip(PelkCore& pelkcore);

    // Length of a clip's tile, in seconds.
    static constexpr double ClipSeconds = 120.0;
};
