// The still-image clip: an image file stretched to the frame.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/files/backgroundpictures.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <opencv2/imgproc.hpp>

#include <list>
#include <mutex>

using namespace pelk;

namespace {

// The image as an 8-bit OpenCV picture (one or three channels, its own pixels).
// The formats OpenCV reads directly are wrapped; every other one (palette,
// 1-bit, 16-bit channels, 15/12-bit colour, ...) is first converted by the toolkit.
cv::Mat pictureOf(const QImage& image)
{
    const auto wrap = [&](const QImage& img, int type) {
        return cv::Mat(img.height(), img.width(), type, const_cast<uchar*>(img.constBits()), size_t(img.bytesPerLine()));
    };
    cv::Mat picture;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        cv::cvtColor(wrap(image, CV_8UC4), picture, cv::COLOR_BGRA2BGR);
        break;
    case QImage::Format_RGB888:
        cv::cvtColor(wrap(image, CV_8UC3), picture, cv::COLOR_RGB2BGR);
        break;
    case QImage::Format_RGB16:
        cv::cvtColor(wrap(image, CV_8UC2), picture, cv::COLOR_BGR5652BGR);
        break;
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        picture = wrap(image, CV_8UC1).clone();
        break;
    default: {
        const QImage converted = image.convertToFormat(QImage::Format_BGR888);
        if (!converted.isNull())
            picture = wrap(converted, CV_8UC3).clone();
        break;
    }
    }
    return picture;
}

// The last pictures read, by file: playback draws an image clip in every output
// frame, and decoding a large file each time costs more than a frame period. A
// file whose time or size changes on disk is read again; a missing file is never
// served from here. Entries are never written once stored (readers share them).
class PictureCache {
public:
    struct Entry {
        QString path;
        QDateTime modified;
        qint64 bytes = 0;
        cv::Mat picture;
        // The picture as last drawn: stretched to a frame of this size and type.
        cv::Mat drawn;
    };

    // The stored entry for the file as it is now on disk, or none.
    std::shared_ptr<const Entry> find(const QFileInfo& file)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->path == file.absoluteFilePath() && (*it)->modified == file.lastModified()
                && (*it)->bytes == file.size()) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front();
            }
        }
        return nullptr;
    }

    void store(std::shared_ptr<const Entry> entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.remove_if([&](const std::shared_ptr<const Entry>& e) { return e->path == entry->path; });
        m_entries.push_front(std::move(entry));
        if (m_entries.size() > kEntries)
            m_entries.pop_back();
    }

private:
    static constexpr size_t kEntries = 8;
    std::mutex m_mutex;
    std::list<std::shared_ptr<const Entry>> m_entries;
};

PictureCache& pictureCache()
{
    static PictureCache cache;
    return cache;
}

// The picture matched to the frame's channel count and stretched to its size.
void stretchInto(const cv::Mat& source, cv::Mat* frame)
{
    cv::Mat picture = source;
    if (frame->channels() == 1 && picture.channels() == 3)
        cv::cvtColor(picture, picture, cv::COLOR_BGR2GRAY);
    else if (frame->channels() == 3 && picture.channels() == 1)
        cv::cvtColor(picture, picture, cv::COLOR_GRAY2BGR);
    cv::resize(picture, *frame, frame->size(), 0, 0, cv::INTER_LINEAR);
}

} // namespace

void AnimationAlgorithms::openImageFile(AnimationSettings settings, cv::Mat* frame)
{
    if (!frame)
        return;
    // A one-channel frame gets a grey picture; anything else is drawn as three channels.
    if (frame->type() != CV_8UC1 && !animdraw::prepareFrame(frame))
        return;
    if (frame->empty())
        *frame = cv::Mat::zeros(1, 1, CV_8UC1);
    const auto blank = [frame] { *frame = cv::Mat::zeros(frame->rows, frame->cols, frame->type()); };
    animdraw::guarded("openImageFile", frame, [&] {
        const QString& path = settings.imageSetting.imgFilePath;
        const QFileInfo file(path);
        if (file.isFile()) {
            if (auto hit = pictureCache().find(file)) {
                if (hit->drawn.size() == frame->size() && hit->drawn.type() == frame->type())
                    hit->drawn.copyTo(*frame);
                else
                    stretchInto(hit->picture, frame);
                return;
            }
        }
        // The one picture reader: a pipe or device is refused unopened, a picture
        // beyond the size limit before it is decoded.
        QString why;
        const QImage image = bgpictures::readPicture(path, &why);
        if (image.isNull()) {
            qWarning() << "Resim yüklenemedi:" << path << why;
            blank();
            return;
        }
        cv::Mat picture = pictureOf(image);
        if (picture.empty()) {
            qWarning() << "Görüntü boyut dönüşümünde hata oluştu.";
            blank();
            return;
        }
        stretchInto(picture, frame);
        if (file.isFile()) {
            auto entry = std::make_shared<PictureCache::Entry>();
            entry->path = file.absoluteFilePath();
            entry->modified = file.lastModified();
            entry->bytes = file.size();
            entry->picture = picture;
            entry->drawn = frame->clone();
            pictureCache().store(std::move(entry));
        }
    });
}
