/*
 * Hands the SVG path to QIcon, which loads the picture itself.
 */
#include "ResourcePicture.h"

QIcon ResourcePicture(const QString& svgPath)
{
    return QIcon(svgPath);
}
