#pragma once
#include <QIcon>
#include <QString>

// A picture of the program's resources, named by its SVG (":/run.svg",
// ":/panel/folder-open.svg"). The Windows program carries the same pictures
// as PNGs rendered from the SVGs at build time, at 1x and 2x, so that it
// needs no SVG support of Qt's.
QIcon ResourcePicture(const QString& svgPath);
