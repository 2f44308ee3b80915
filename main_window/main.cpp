#include "TApplication.h"
#include "ProgramInfo.h"
#include <QWidget>

int main(int argc, char** argv)
{
    InitProgramDir();
    TApplication app(argc, argv);
    QWidget w;
    w.show();
    return app.exec();
}
