#pragma once

#include "TabPicture.h"

#include <QString>

// One tab of the strip. Left, top and height are recorded by each paint and
// read by nobody else; width is the tab's own.
class cTabs
{
public:
    QString caption;
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    // The TabIcon: a picture or none.
    TabPicturePtr picture;
};
