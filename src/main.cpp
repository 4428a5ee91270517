#include "safefile.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    // A save past the file-size limit fails and is reported instead of ending the program.
    safefile::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Talumox VUM"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
