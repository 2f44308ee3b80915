/*
 * Builds an icon from the PNG sizes present in the resources; with none present the icon stays
 * null.
 */
#include "main_window/panel/ResourcePicture.h"

#include <QFile>

// ":/run.svg" -> ":/png/run-16.png", ":/png/run-32.png", ... for each size
// that was rendered.
QIcon ResourcePicture(const QString& svgPath)
{
    // Cuts ":/" and ".svg", so ":/panel/drive-cd.svg" gives "panel/drive-cd".
    QString stem = svgPath.mid(2);
    stem.chop(4);
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        const QString png = QStringLiteral(":/png/%1-%2.png").arg(stem).arg(size);
        if (QFile::exists(png))
            icon.addFile(png, QSize(size, size));
    }
    return icon;
}
