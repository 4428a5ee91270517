// Prints what a background picture's panel costs on the GUI thread as the zoom grows:
// for a full-HD picture and a 4098 x 2 one, at each zoom, the pixels of the image the
// panel is given and the time of one brightness step (the panel's image made and
// brightened), best of five. Run a release tree on two cores:
//   taskset -c 6,7 build/release/tests/bench_backgroundpanel
// Nothing is asserted.
#include "engine/files/backgroundpictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "picture      zoom  panel image pixels  brightness step ms\n";
    for (const QSize size : {QSize(1920, 1080), QSize(4098, 2)}) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(90, 120, 150));
        for (const double zoom : {1.0, 4.0, 15.0, 60.0}) {
            const QSize panel(int(size.width() * zoom), int(size.height() * zoom));
            qint64 best = -1;
            qint64 pixels = 0;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer timer;
                timer.start();
                const QImage shown = bgpictures::brightened(bgpictures::panelImage(picture, panel), 40, false);
                const qint64 ns = timer.nsecsElapsed();
                pixels = qint64(shown.width()) * shown.height();
                best = best < 0 ? ns : std::min(best, ns);
            }
            out << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).leftJustified(12) << ' '
                << QString::number(zoom).rightJustified(4) << "  " << QString::number(pixels).rightJustified(18)
                << "  " << QString::number(best / 1e6, 'f', 1).rightJustified(18) << '\n';
        }
    }
    return 0;
}
