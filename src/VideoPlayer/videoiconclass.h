#pragma once
// One tile of the media library: frame, thumbnail, editable title and duration.

#include <QIcon>
#include <QMainWindow>
#include <QSize>
#include <QString>

#include <functional>

namespace Ui {
class VideoIconClass;
}

class VideoIconClass : public QMainWindow {
    Q_OBJECT
public:
    VideoIconClass(const QString& videoTitle, const QString& videoPath, QIcon videoIcon, double durationTime,
                   QWidget* parent = nullptr);
    ~VideoIconClass() override;

    // The size the tile shows its thumbnail at (the form's lbl_img). A tile keeps its
    // icon no larger: a larger picture given to it is scaled down once (shownIcon), and
    // the video probe scales first frames to it before they reach the GUI.
    static constexpr QSize ThumbnailSize{81, 61};
    // icon itself when all its pictures fit ThumbnailSize (or it has none), otherwise
    // an icon of its picture scaled down to fit.
    static QIcon shownIcon(const QIcon& icon);

    QString VideoTitle;
    QString VideoPath;
    QIcon VideoIcon; // no larger than ThumbnailSize
    bool isAnimation = false;
    double DurationTime = 0.0;
    int animationVectorIndex = -1;
    int animationListIndex = 0;
    int animType = 0;
    Ui::VideoIconClass* ui = nullptr;

    // Redraws the thumbnail from VideoIcon at the thumbnail's current size.
    void UpdateIcon();
    // Marks a tile whose file is not there; it keeps its path for the next save.
    void markMissing();
    // The file was read again: the tile shows its length as before the mark.
    void clearMissing();
    bool isMissing() const { return m_missing; }
    // A thumbnail made when it is needed: on the tile's first paint (a tile scrolled out
    // of sight costs nothing), or when icon() is asked first. A later VideoIcon set
    // through setIcon() replaces it.
    void setPendingIcon(std::function<QIcon()> make);
    bool iconPending() const { return bool(m_makeIcon); }
    // VideoIcon, made first if it is pending.
    const QIcon& icon();
    void setIcon(const QIcon& icon);
    // "mm:ss" from whole seconds; minutes are not wrapped into hours (6000 s gives "100:00").
    static QString formatTime(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_missing = false;
    QString m_lengthStyle; // the length's style sheet before the mark

private slots:
    // The title is editable in the tile only; the entry keeps its name.
    void on_lbl_Text_textEdited(const QString&);

private:
    std::function<QIcon()> m_makeIcon;
};
